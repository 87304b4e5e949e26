// The save commands of the result views' menus and the diagram context menu.

#include "windowmain.h"

#include "diagramview.h"
#include "gfxviewpixmap.h"

namespace {

const int MenuImageWidth = 1280;
const int MenuImageHeight = 1024;

} // namespace

void WindowMain::setUserDialogs(const UserDialogs &replacement)
{
    dialogs = replacement;
    diagrams->setFileChooser(replacement.chooseFile);
}

void WindowMain::writeTableCsv(const QString &fileName)
{
    table->writeCsv(fileName);
}

void WindowMain::renderVectorImage(const QString &fileName, int width, int height)
{
    vectorGraphic.renderImage(fileName, width, height);
}

void WindowMain::writeVectorSvg(const QString &fileName)
{
    vectorGraphic.writeSvg(fileName);
}

void WindowMain::on_actionSave_data_triggered()
{
    const QString fileName = dialogs.chooseFile(
        this, {QStringLiteral("Save table data"), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")});
    if (!fileName.isEmpty())
        writeTableCsv(fileName);
}

void WindowMain::on_actionSave_image_triggered()
{
    const QString fileName = dialogs.chooseFile(
        this, {QStringLiteral("Save graphic as image"), QStringLiteral("PNG (*.png)"), QStringLiteral("png")});
    if (!fileName.isEmpty())
        ui.gfxView->saveImage(fileName);
}

void WindowMain::on_actionSave_image_2_triggered()
{
    const QString fileName = dialogs.chooseFile(
        this, {QStringLiteral("Save vector graphic as image"), QStringLiteral("PNG (*.png)"), QStringLiteral("png")});
    if (!fileName.isEmpty())
        renderVectorImage(fileName, MenuImageWidth, MenuImageHeight);
}

void WindowMain::on_actionSave_SVG_triggered()
{
    const QString fileName = dialogs.chooseFile(
        this, {QStringLiteral("Save vector graphic as SVG"), QStringLiteral("SVG (*.svg)"), QStringLiteral("svg")});
    if (!fileName.isEmpty())
        writeVectorSvg(fileName);
}

void WindowMain::slotContextMenuRequest(QPoint pos)
{
    diagrams->showContextMenu(sender(), pos);
}

void WindowMain::slotZoomToFit()
{
    diagrams->slotZoomToFit();
}

void WindowMain::slotDiagramSaveImage()
{
    diagrams->slotDiagramSaveImage();
}

void WindowMain::slotDiagramSaveCsv()
{
    diagrams->slotDiagramSaveCsv();
}
