/*
 * Checks that runMessageBox returns the dialog's default button when Enter is pressed as soon as
 * the box shows. The two rows make No and Yes the default in turn, so a single fixed answer cannot
 * pass both.
 */
#include "userdialogs.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

class TestUserDialogs : public QObject
{
    Q_OBJECT

private slots:
    void enterChoosesTheDefaultButton_data();
    void enterChoosesTheDefaultButton();
};

void TestUserDialogs::enterChoosesTheDefaultButton_data()
{
    QTest::addColumn<int>("defaultButton");
    QTest::newRow("No") << int(QMessageBox::No);
    QTest::newRow("Yes") << int(QMessageBox::Yes);
}

// The box as a user meets it: Enter is pressed the moment it shows.
void TestUserDialogs::enterChoosesTheDefaultButton()
{
    QFETCH(int, defaultButton);
    // runMessageBox blocks, so this zero-delay timer runs from inside the box's event loop. By
    // then the box is the active modal widget.
    QTimer::singleShot(0, [] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box != nullptr);
        QTest::keyClick(box, Qt::Key_Return);
    });
    const QMessageBox::StandardButton answer = runMessageBox(
        nullptr, {QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("Discard?"),
                  QMessageBox::Yes | QMessageBox::No, QString(),
                  QMessageBox::StandardButton(defaultButton)});
    QCOMPARE(int(answer), defaultButton);
}

QTEST_MAIN(TestUserDialogs)
#include "tst_userdialogs.moc"
