#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One example of a help page: the text of a <pre class="example"> block and of the
// <pre class="output"> block right after it, entities decoded.
struct ReferenceExample
{
    int line = 0; // of the example's opening tag in the page, counted from 1
    QString code;
    QString output; // what the console shows; empty when the example prints nothing
};

// What the tests read from one help page. The pages are our own plain HTML, so a
// few fixed patterns find everything; markup that the patterns would misread is
// reported as a problem instead of being skipped.
class ReferencePage
{
public:
    explicit ReferencePage(const QString &path);

    QString fileName() const { return name; }
    const QList<ReferenceExample> &examples() const { return exampleList; }
    // The targets of <a name="..."> in the page.
    const QStringList &anchors() const { return anchorList; }
    // Every href in the page, as written.
    const QStringList &links() const { return linkList; }
    const QStringList &problems() const { return problemList; }

private:
    void readExamples(const QString &html);
    QString decodedBlock(const QString &block, int line);

    QString name;
    QList<ReferenceExample> exampleList;
    QStringList anchorList;
    QStringList linkList;
    QStringList problemList;
};

// The help pages of a folder (*.html), in file name order.
QList<ReferencePage> ReadReferencePages(const QString &folder);
