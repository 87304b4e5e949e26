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
    views.diagrams().setFileChooser(replacement.chooseFile);
}

void WindowMain::on_actionSave_data_triggered()
{
    const QString fileName = dialogs.chooseFile(
        this, {QStringLiteral("Save table data"), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")});
    if (!fileName.isEmpty())
        views.table().writeCsv(fileName);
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
        views.vectorGraphic().renderImage(fileName, MenuImageWidth, MenuImageHeight);
}

void WindowMain::on_actionSave_SVG_triggered()
{
    const QString fileName = dialogs.chooseFile(
        this, {QStringLiteral("Save vector graphic as SVG"), QStringLiteral("SVG (*.svg)"), QStringLiteral("svg")});
    if (!fileName.isEmpty())
        views.vectorGraphic().writeSvg(fileName);
}

void WindowMain::slotContextMenuRequest(QPoint pos)
{
    views.diagrams().showContextMenu(sender(), pos);
}

void WindowMain::slotZoomToFit()
{
    views.diagrams().slotZoomToFit();
}

void WindowMain::slotDiagramSaveImage()
{
    views.diagrams().slotDiagramSaveImage();
}

void WindowMain::slotDiagramSaveVectorImage()
{
    views.diagrams().slotDiagramSaveVectorImage();
}

void WindowMain::slotDiagramSaveCsv()
{
    views.diagrams().slotDiagramSaveCsv();
}
