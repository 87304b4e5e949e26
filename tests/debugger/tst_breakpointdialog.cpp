#include "breakpointdialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// The "Breakpoint" dialog shows its hint and its error whole, and each field is wide
// enough for the hint it holds while empty.

namespace {

// The label shows all its lines: the height its text needs at its width is there,
// inside the dialog.
bool showsWhole(const QLabel *label, const QWidget *dialog)
{
    return label->isVisibleTo(dialog) && label->heightForWidth(label->width()) <= label->height()
        && dialog->rect().contains(QRect(label->mapTo(dialog, QPoint(0, 0)), label->size()));
}

QString describe(const QLabel *label)
{
    return QStringLiteral("%1: %2x%3, needs %4 at that width")
        .arg(label->objectName())
        .arg(label->width())
        .arg(label->height())
        .arg(label->heightForWidth(label->width()));
}

} // namespace

class TestBreakpointDialog : public QObject
{
    Q_OBJECT

private slots:
    void hintAndErrorShowWhole_data();
    void hintAndErrorShowWhole();
    void fieldsHoldTheirHints();
};

// Each row: the error the settings get (none: the dialog as it opens) and the font
// size, which changes how the text wraps.
void TestBreakpointDialog::hintAndErrorShowWhole_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("pointSize");
    const QString longError = QStringLiteral("condition: [string \"condition\"]:1: '=' expected near 'the' "
                                             "and a good deal more text than one line of the dialog holds");
    QTest::newRow("opened") << QString() << 9;
    QTest::newRow("opened, large font") << QString() << 16;
    QTest::newRow("short error") << QStringLiteral("condition: unexpected symbol") << 9;
    QTest::newRow("long error") << longError << 9;
    QTest::newRow("long error, large font") << longError << 16;
}

void TestBreakpointDialog::hintAndErrorShowWhole()
{
    QFETCH(QString, error);
    QFETCH(int, pointSize);
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    BreakpointDialog dialog(12, BreakpointSettings(), [error](const BreakpointSettings &) { return error; });
    dialog.setFont(font);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (!error.isEmpty()) {
        dialog.accept();
        QVERIFY(dialog.isVisible());
    }
    auto *hint = dialog.findChild<QLabel *>(QStringLiteral("hintLabel"));
    QVERIFY(hint != nullptr);
    QVERIFY(hint->text().contains(QLatin1String("{expression}")));
    QTRY_VERIFY2(showsWhole(hint, &dialog), qPrintable(describe(hint)));
    auto *errorLabel = dialog.findChild<QLabel *>(QStringLiteral("errorLabel"));
    QCOMPARE(errorLabel->isVisibleTo(&dialog), !error.isEmpty());
    if (!error.isEmpty()) {
        QCOMPARE(errorLabel->text(), error);
        QTRY_VERIFY2(showsWhole(errorLabel, &dialog), qPrintable(describe(errorLabel)));
    }
}

void TestBreakpointDialog::fieldsHoldTheirHints()
{
    BreakpointDialog dialog(3, BreakpointSettings(), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const char *name : {"conditionEdit", "logMessageEdit"}) {
        auto *field = dialog.findChild<QLineEdit *>(QLatin1String(name));
        QVERIFY(field != nullptr);
        QVERIFY(!field->placeholderText().isEmpty());
        const int needed = field->fontMetrics().horizontalAdvance(field->placeholderText());
        QVERIFY2(needed < field->contentsRect().width(),
                 qPrintable(QStringLiteral("%1: %2 of %3").arg(name).arg(needed).arg(field->contentsRect().width())));
    }
}

QTEST_MAIN(TestBreakpointDialog)
#include "tst_breakpointdialog.moc"
