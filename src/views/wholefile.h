#pragma once

#include <QString>

#include <functional>

class QByteArray;
class QIODevice;
class QImage;

// Files written whole or not at all: the contents go into a temporary file beside the
// target, which takes the target's place only once it is complete, so that a failed
// write, a full disk or the end of the process midway leaves the old file as it was.
// An existing file keeps its permissions. Where the folder takes no new file but the
// target itself is writable, the target is written in place, without that safety.
namespace WholeFile {

// Returns an empty string on success, otherwise the path and the system's reason.
QString write(const QString &path, const QByteArray &bytes);

// Writes the contents into the device and says whether that worked.
using Fill = std::function<bool(QIODevice &device)>;

// The contents are made in memory first: a writer that drops the rest of a write cut
// short (a text stream, the SVG generator) can not leave a shortened file. As write
// returns.
QString write(const QString &path, const Fill &fill);

// The image in the format that the name's extension names (PNG for "a.png"), or in
// format when one is given; as write returns.
QString writeImage(const QString &path, const QImage &image, const char *format = nullptr);

} // namespace WholeFile
