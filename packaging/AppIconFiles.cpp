// Writes the application's icon into a hicolor icon-theme tree at build time, from the same
// drawing as the tray's house: FOLDER/scalable/apps/ID.svg and FOLDER/NxN/apps/ID.png.

#include "app/drawing/AppIconImage.h"
#include "core/base/Product.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>

namespace {

QString iconName() {
    return QString::fromUtf8(quellin::Product::identifier.data(),
                             static_cast<qsizetype>(quellin::Product::identifier.size()));
}

// The folder of one size, created when missing; empty when it could not be made.
QString appsFolder(const QString& root, const QString& size) {
    const QString folder = root + "/" + size + "/apps";
    return QDir().mkpath(folder) ? folder : QString();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 64;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString scalable = appsFolder(root, "scalable");
    QFile svg(scalable + "/" + iconName() + ".svg");
    if (scalable.isEmpty() || !svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        svg.write(quellin::AppIconImage::svg()) < 0 || !svg.flush()) {
        std::fprintf(stderr, "%s: could not write the SVG icon under %s\n", argv[0], argv[1]);
        return 1;
    }
    for (const int pixels : {16, 32, 48, 64, 128, 256}) {
        const QString folder = appsFolder(root, QString("%1x%1").arg(pixels));
        if (folder.isEmpty() ||
            !quellin::AppIconImage::image(pixels).save(folder + "/" + iconName() + ".png", "PNG")) {
            std::fprintf(stderr, "%s: could not write the %d-pixel icon under %s\n", argv[0],
                         pixels, argv[1]);
            return 1;
        }
    }
    return 0;
}
