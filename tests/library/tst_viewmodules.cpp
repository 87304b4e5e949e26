// Runs every fixture under viewlua/ against an interpreter whose GUI is a recorder:
// `sent()` returns the requests made since its last call, one text line each, so
// the fixtures check both the argument rules and the request each function sends.

#include "filecontents.h"
#include "hostpointer.h"
#include "interfacegui.h"
#include "luafixtures.h"
#include "luarunner.h"

#include <QStringList>
#include <QtTest>

#include <lua.h>

namespace {

QString Number(double value)
{
    return QString::number(value, 'g', 17);
}

class RecordingGui final : public InterfaceGUI
{
public:
    QStringList requests;

    void Record(const QString &name, const QStringList &arguments = {})
    {
        requests << (arguments.isEmpty() ? name : name + ' ' + arguments.join(' '));
    }
    template <typename... Values>
    static QStringList Ints(Values... values)
    {
        return {QString::number(values)...};
    }
    template <typename... Values>
    static QStringList Reals(Values... values)
    {
        return {Number(values)...};
    }
    static QString Points(const QPolygon &polygon)
    {
        QStringList points;
        for (const QPoint &point : polygon)
            points << QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
        return points.join(' ');
    }
    static QString Points(const QPolygonF &polygon)
    {
        QStringList points;
        for (const QPointF &point : polygon)
            points << Number(point.x()) + ',' + Number(point.y());
        return points.join(' ');
    }
    static QString Values(const QVector<double> &values)
    {
        QStringList texts;
        for (double value : values)
            texts << Number(value);
        return '{' + texts.join(',') + '}';
    }

    void TableClear() override { Record("TableClear"); }
    void TableSetSize(int rows, int columns) override { Record("TableSetSize", Ints(rows, columns)); }
    void TableSetValue(int row, int column, const QString &value) override
    {
        Record("TableSetValue", Ints(row, column) << value);
    }
    void TableSetValuesInRow(int row, const QList<QString> &valueList) override
    {
        Record("TableSetValuesInRow", Ints(row) << QStringList(valueList).join('|'));
    }
    void TableSetValuesInColumn(int column, const QList<QString> &valueList) override
    {
        Record("TableSetValuesInColumn", Ints(column) << QStringList(valueList).join('|'));
    }
    void TableSaveCsv(const QString &fileName) override { Record("TableSaveCsv", {fileName}); }

    void GfxClear() override { Record("GfxClear"); }
    void GfxSetSize(int x, int y) override { Record("GfxSetSize", Ints(x, y)); }
    void GfxDrawPoint(int x, int y) override { Record("GfxDrawPoint", Ints(x, y)); }
    void GfxDrawLine(int x1, int y1, int x2, int y2) override { Record("GfxDrawLine", Ints(x1, y1, x2, y2)); }
    void GfxDrawCircle(int x, int y, int r) override { Record("GfxDrawCircle", Ints(x, y, r)); }
    void GfxDrawEllipse(int x, int y, int rx, int ry) override { Record("GfxDrawEllipse", Ints(x, y, rx, ry)); }
    void GfxDrawRect(int x, int y, int w, int h) override { Record("GfxDrawRect", Ints(x, y, w, h)); }
    void GfxDrawPolygon(const QPolygon &polygon) override { Record("GfxDrawPolygon", {Points(polygon)}); }
    void GfxFillCircle(int x, int y, int r) override { Record("GfxFillCircle", Ints(x, y, r)); }
    void GfxFillEllipse(int x, int y, int rx, int ry) override { Record("GfxFillEllipse", Ints(x, y, rx, ry)); }
    void GfxFillRect(int x, int y, int w, int h) override { Record("GfxFillRect", Ints(x, y, w, h)); }
    void GfxFillPolygon(const QPolygon &polygon) override { Record("GfxFillPolygon", {Points(polygon)}); }
    void GfxDrawText(int x, int y, const QString &text) override { Record("GfxDrawText", Ints(x, y) << text); }
    void GfxSetColor(const QString &name) override { Record("GfxSetColor", {'"' + name + '"'}); }
    void GfxSetColor(int red, int green, int blue) override { Record("GfxSetColor", Ints(red, green, blue)); }
    void GfxSetFillColor(const QString &name) override { Record("GfxSetFillColor", {'"' + name + '"'}); }
    void GfxSetFillColor(int red, int green, int blue) override { Record("GfxSetFillColor", Ints(red, green, blue)); }
    void GfxBeginUpdate() override { Record("GfxBeginUpdate"); }
    void GfxEndUpdate() override { Record("GfxEndUpdate"); }
    void GfxSaveImg(const QString &fileName) override { Record("GfxSaveImg", {fileName}); }

    void DiaDiagramNew(const QString &d) override { Record("DiaDiagramNew", {d}); }
    void DiaDiagramDelete(const QString &d) override { Record("DiaDiagramDelete", {d}); }
    void DiaDiagramSaveImg(const QString &d, const QString &f) override { Record("DiaDiagramSaveImg", {d, f}); }
    void DiaDiagramSaveCsv(const QString &d, const QString &f) override { Record("DiaDiagramSaveCsv", {d, f}); }
    void DiaDiagramDeleteAll() override { Record("DiaDiagramDeleteAll"); }
    void DiaCurveNew(const QString &d, const QString &c, int yAxis) override
    {
        Record("DiaCurveNew", QStringList{d, c} << QString::number(yAxis));
    }
    void DiaCurveDelete(const QString &d, const QString &c) override { Record("DiaCurveDelete", {d, c}); }
    void DiaCurveDeleteAll(const QString &d) override { Record("DiaCurveDeleteAll", {d}); }
    void DiaCurveClearData(const QString &d, const QString &c) override { Record("DiaCurveClearData", {d, c}); }
    void DiaCurveSetData(const QString &d, const QString &c, const QVector<double> &x,
                         const QVector<double> &y) override
    {
        Record("DiaCurveSetData", {d, c, Values(x), Values(y)});
    }
    void DiaCurveAppendData(const QString &d, const QString &c, double x, double y) override
    {
        Record("DiaCurveAppendData", QStringList{d, c} << Reals(x, y));
    }

    void VecGfxClear() override { Record("VecGfxClear"); }
    void VecGfxSetColor(const QString &name) override { Record("VecGfxSetColor", {'"' + name + '"'}); }
    void VecGfxSetColor(int red, int green, int blue) override { Record("VecGfxSetColor", Ints(red, green, blue)); }
    void VecGfxSetFillColor(const QString &name) override { Record("VecGfxSetFillColor", {'"' + name + '"'}); }
    void VecGfxSetFillColor(int red, int green, int blue) override
    {
        Record("VecGfxSetFillColor", Ints(red, green, blue));
    }
    void VecGfxDrawLine(qreal x1, qreal y1, qreal x2, qreal y2) override { Record("VecGfxDrawLine", Reals(x1, y1, x2, y2)); }
    void VecGfxDrawCircle(qreal x, qreal y, qreal r) override { Record("VecGfxDrawCircle", Reals(x, y, r)); }
    void VecGfxDrawEllipse(qreal x, qreal y, qreal rx, qreal ry) override
    {
        Record("VecGfxDrawEllipse", Reals(x, y, rx, ry));
    }
    void VecGfxDrawRect(qreal x, qreal y, qreal w, qreal h) override { Record("VecGfxDrawRect", Reals(x, y, w, h)); }
    void VecGfxDrawPolygon(const QPolygonF &polygon) override { Record("VecGfxDrawPolygon", {Points(polygon)}); }
    void VecGfxFillCircle(qreal x, qreal y, qreal r) override { Record("VecGfxFillCircle", Reals(x, y, r)); }
    void VecGfxFillEllipse(qreal x, qreal y, qreal rx, qreal ry) override
    {
        Record("VecGfxFillEllipse", Reals(x, y, rx, ry));
    }
    void VecGfxFillRect(qreal x, qreal y, qreal w, qreal h) override { Record("VecGfxFillRect", Reals(x, y, w, h)); }
    void VecGfxFillPolygon(const QPolygonF &polygon) override { Record("VecGfxFillPolygon", {Points(polygon)}); }
    void VecGfxDrawText(qreal x, qreal y, const QString &text) override
    {
        Record("VecGfxDrawText", Reals(x, y) << text);
    }
    void VecGfxSaveImg(const QString &fileName, int width, int height) override
    {
        Record("VecGfxSaveImg", QStringList{fileName} << Ints(width, height));
    }
    void VecGfxSaveSvg(const QString &fileName) override { Record("VecGfxSaveSvg", {fileName}); }

    bool ConsoleReadNumber(double *value) override
    {
        *value = 0;
        return false;
    }
    bool ConsoleHasInput() override { return false; }
    bool ConsoleReadLine(char *buffer, int) override
    {
        buffer[0] = 0;
        return false;
    }
    int ConsoleRead(char *, int) override { return 0; }
};

// sent(): the requests since the last call, as a sequence of strings.
int Sent(lua_State *L)
{
    auto *gui = static_cast<RecordingGui *>(GetHost(L));
    lua_createtable(L, gui->requests.size(), 0);
    for (int i = 0; i < gui->requests.size(); ++i) {
        const QByteArray text = gui->requests.at(i).toLatin1();
        lua_pushlstring(L, text.constData(), static_cast<size_t>(text.size()));
        lua_rawseti(L, -2, i + 1);
    }
    gui->requests.clear();
    return 1;
}

} // namespace

class TestViewModules : public QObject
{
    Q_OBJECT

private slots:
    void fixture_data();
    void fixture();
};

void TestViewModules::fixture_data()
{
    AddLuaFixtureRows(QStringLiteral(VIEW_FIXTURE_DIR));
}

void TestViewModules::fixture()
{
    QFETCH(QString, path);
    RecordingGui gui;
    LuaRunner runner;
    SetHost(runner.State(), &gui);
    lua_register(runner.State(), "sent", Sent);
    const QString helperError = runner.Run(FileContents(QStringLiteral(LIBRARY_HELPERS)));
    QVERIFY2(helperError.isNull(), qPrintable(helperError));
    const QByteArray script = FileContents(path);
    QVERIFY(!script.isEmpty());
    const QString error = runner.Run(script);
    QVERIFY2(error.isNull(), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestViewModules)
#include "tst_viewmodules.moc"
