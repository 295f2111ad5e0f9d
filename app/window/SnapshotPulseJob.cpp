#include "app/tray/PulseImage.h"
#include "app/window/GuiApplication.h"
#include "app/window/WindowJobs.h"

#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

namespace quellin::WindowJobs {

int snapshotPulse(const CommandLine::SnapshotPulse& job, const JobContext&) {
    const auto gui = startGui(true);
    const QImage picture = PulseImage::picture(job.dark);
    // Written beside the target and renamed over it, so a failed run leaves no broken file.
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(job.file)));
    if (!file.open(QIODevice::WriteOnly)) {
        return 1;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(picture)) {
        file.cancelWriting();
        return 1;
    }
    return file.commit() ? 0 : 1;
}

} // namespace quellin::WindowJobs
