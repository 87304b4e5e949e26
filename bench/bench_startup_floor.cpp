// The floor for orvelle-run's start-up: the least an offscreen Qt program that draws
// text must do (platform plugin, font database), then print "1" like `print(1)`.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.drawText(4, 20, QStringLiteral("1"));
    }
    std::fputs("1\n", stdout);
    return 0;
}
