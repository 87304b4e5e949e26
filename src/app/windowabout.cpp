/*
 * Builds the read-only About window: one text view fills the window edge to edge, and the
 * constructor fills it with rich text. That text has a heading, a short description, a table of
 * author, web address, version and build date, and a list of credits. The version and date are put
 * into the table when the window is built. Nothing changes the text after construction, though
 * text() gives access to the view.
 */
#include "windowabout.h"

#include <QIcon>
#include <QTextEdit>
#include <QVBoxLayout>

WindowAbout::WindowAbout(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WindowAbout"));
    setWindowTitle(tr("About ..."));
    resize(551, 420);
    setWindowIcon(QIcon(QStringLiteral("icons:Orvelle.png")));
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // With no spacing and no margins, the text view's own border is the window's only frame.
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    textEdit = new QTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    // Read-only keeps the caret-free view from taking typed text, while its links and selection
    // still work.
    textEdit->setReadOnly(true);
    verticalLayout->addWidget(textEdit);

    // The build date is the compiler's, e.g. "Dec 16 2026"; the version comes from the
    // project's build description.
    const QString rows = tr(
        "<tr><td>author:</td><td>Kestrowe</td></tr>"
        "<tr><td>web:</td><td><a href=\"https://kestrowe.example/orvelle\">https://kestrowe.example/orvelle</a></td></tr>"
        "<tr><td>version:</td><td>%1</td></tr>"
        "<tr><td>build date:</td><td>%2</td></tr>")
        .arg(QStringLiteral(ORVELLE_VERSION), QString::fromLatin1(__DATE__).simplified());
    // The fixed parts go through tr() so they can be translated, while the table tags around the
    // rows do not; the rows were already formatted above, with %1 for the version and %2 for the
    // date.
    textEdit->setHtml(
        tr("<h1>Orvelle</h1>"
           "<p style=\"font-size:large\">A workbench for trying out algorithms in Lua: write a script, "
           "run it, and see its results at once as text, tables, diagrams and pictures.</p>"
           "<hr/>")
        + QStringLiteral("<table cellspacing=\"4\">") + rows + QStringLiteral("</table>")
        + tr("<hr/>"
             "<p>Icons from icon sets created by the Orvelle developers for this program.</p>"
             "<p>Plotting widget: QCustomPlot from <a href=\"https://www.qcustomplot.com/\">https://www.qcustomplot.com/</a></p>"
             "<p>Source editor: QScintilla from <a href=\"https://www.riverbankcomputing.com/software/qscintilla/\">"
             "https://www.riverbankcomputing.com/software/qscintilla/</a></p>"
             "<hr/>"));
}
