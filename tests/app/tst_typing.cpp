#include "myscintilla.h"
#include "windowmain.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// Whole programs typed into the window's editor key by key, as a person types: the
// line's own text, then Enter, with completion, call tips and auto-indent on. The
// editor may choose the indentation; every other character must be the one typed.
class TestTyping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedProgramIsKept_data();
    void typedProgramIsKept();

private:
    QsciScintilla *editor() const { return window->form().scintilla; }
    void typeText(const QString &text);

    std::unique_ptr<WindowMain> window;
};

namespace {

constexpr int TypedLines = 150;

// The first lines of a fixture, as typed: the indentation is the editor's to make.
QStringList programLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n')).mid(0, TypedLines);
    static const QRegularExpression leadingSpace(QStringLiteral("^[ \\t]+"));
    for (QString &line : lines)
        line.remove(leadingSpace);
    return lines;
}

} // namespace

namespace {

// Every completion list and call tip raises a popup, which the offscreen platform
// warns about; thousands of those would hide what the test says.
QtMessageHandler previousHandler = nullptr;

void quietPopupWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("does not support raise()")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

void TestTyping::initTestCase()
{
    previousHandler = qInstallMessageHandler(quietPopupWarnings);
    window = std::make_unique<WindowMain>();
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    editor()->setFocus();
    QVERIFY(editor()->autoIndent());
    QCOMPARE(editor()->autoCompletionSource(), QsciScintilla::AcsAPIs);
}

void TestTyping::typedProgramIsKept_data()
{
    QTest::addColumn<QString>("path");
    const QDir tests(QStringLiteral(SOURCE_DIR "/tests"));
    QDirIterator fixtures(tests.path(), {QStringLiteral("*.lua")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (fixtures.hasNext())
        paths.append(fixtures.next());
    QVERIFY(!paths.isEmpty());
    paths.sort();
    for (const QString &path : paths)
        QTest::newRow(qPrintable(tests.relativeFilePath(path))) << path;
}

// A key of its own for each character; one outside ASCII arrives as the text of a
// key without a code, as an input method delivers it.
void TestTyping::typeText(const QString &text)
{
    for (int at = 0; at < text.size(); ++at) {
        const QChar character = text[at];
        if (character.unicode() < 0x80) {
            QTest::keyClick(editor(), character.toLatin1());
            continue;
        }
        const int length = character.isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, editor(), Qt::Key_unknown, text.mid(at, length), Qt::NoModifier);
        at += length - 1;
    }
}

void TestTyping::typedProgramIsKept()
{
    QFETCH(QString, path);
    const QStringList lines = programLines(path);
    QVERIFY(!lines.isEmpty());
    editor()->clear();
    for (int at = 0; at < lines.size(); ++at) {
        if (at > 0)
            QTest::keyClick(editor(), Qt::Key_Return);
        typeText(lines[at]);
    }
    QStringList typed = editor()->text().split(QLatin1Char('\n'));
    static const QRegularExpression leadingSpace(QStringLiteral("^[ \\t]+"));
    for (QString &line : typed)
        line.remove(leadingSpace);
    // The first line that differs says where typing went wrong.
    for (int at = 0; at < qMin(typed.size(), lines.size()); ++at)
        QVERIFY2(typed[at] == lines[at], qPrintable(QStringLiteral("line %1: typed \"%2\", got \"%3\"")
                                                        .arg(at + 1).arg(lines[at], typed[at])));
    QCOMPARE(typed.size(), lines.size());
    editor()->setModified(false);
}

QTEST_MAIN(TestTyping)
#include "tst_typing.moc"
