#pragma once

#include <QWidget>

class QTextEdit;
class QVBoxLayout;

// The product's name, version, build date and credits, read-only.
class WindowAbout : public QWidget
{
    Q_OBJECT

public:
    explicit WindowAbout(QWidget *parent = nullptr);

    QTextEdit *text() const { return textEdit; }

private:
    QVBoxLayout *verticalLayout = nullptr;
    QTextEdit *textEdit = nullptr;
};
