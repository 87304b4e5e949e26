#pragma once

#include <QList>
#include <QPolygon>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QVector>

// A GUI request as one line of text, the way the test recorders write what they
// receive: the operation's name, then each argument, separated by blanks.

namespace requesttext {

inline QString Text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

inline QString Text(int value)
{
    return QString::number(value);
}

inline QString Text(double value)
{
    return QString::number(value, 'g', 17);
}

inline QString Text(const QString &value)
{
    return value;
}

inline QString Text(const QList<QString> &values)
{
    return QStringList(values).join('|');
}

inline QString Text(const QVector<double> &values)
{
    QStringList texts;
    for (double value : values)
        texts << Text(value);
    return '{' + texts.join(',') + '}';
}

inline QString Text(const QPolygon &polygon)
{
    QStringList points;
    for (const QPoint &point : polygon)
        points << Text(point.x()) + ',' + Text(point.y());
    return points.join(' ');
}

inline QString Text(const QPolygonF &polygon)
{
    QStringList points;
    for (const QPointF &point : polygon)
        points << Text(point.x()) + ',' + Text(point.y());
    return points.join(' ');
}

// Called with the request's arguments: Named{"GfxSetSize"}(3, 4) gives "GfxSetSize 3 4".
// In this shape it takes a request row's parenthesised argument list as it stands.
struct Named
{
    QString name;

    template <typename... Arguments>
    QString operator()(const Arguments &...arguments) const
    {
        const QStringList texts{Text(arguments)...};
        return texts.isEmpty() ? name : name + ' ' + texts.join(' ');
    }
};

} // namespace requesttext
