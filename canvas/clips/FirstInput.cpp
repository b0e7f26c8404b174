/*
 * Scans dropped paths in order and returns the first one that yields either a probed video or a
 * decoded picture. A file's first bytes decide whether it is tried as a video, and a file
 * recognised as a video that fails to probe is not tried as a picture. Only the first problem met
 * is kept, and a cancel returns an empty result.
 */
#include "canvas/clips/FirstInput.h"

#include "canvas/clips/VideoClip.h"
#include "canvas/clips/VideoFormat.h"
#include "canvas/decode/DroppedFile.h"

#include <QFile>
#include <QFileInfo>

namespace mimora {

namespace {

QString NameOf(const QByteArray &nativePath)
{
    return QFileInfo(QFile::decodeName(nativePath)).fileName();
}

} // namespace

LoadResult LoadFirstPictureOrVideo(const QList<QByteArray> &nativePaths,
                                   const std::atomic_bool &cancelled)
{
    LoadResult result;
    QString problem;
    for (const QByteArray &path : nativePaths) {
        if (cancelled)
            return {};
        const std::optional<QByteArray> head = ReadDroppedFileHead(path, kVideoSignatureBytes);
        if (head && RecogniseVideo(*head) != VideoContainer::None) {
            QString why;
            if (std::optional<ProbedVideo> video = ProbeVideo(path, &why)) {
                result.video = std::make_shared<ProbedVideo>(std::move(*video));
                return result;
            }
            if (problem.isEmpty())
                problem = QStringLiteral("无法读取视频“%1”：%2。").arg(NameOf(path), why);
            continue;
        }
        if ((result.picture = LoadFirstPicture({path}, cancelled)))
            return result;
        // Only a file whose head was read and whose name looks like a video gets a message; any
        // other unreadable file is skipped silently.
        if (problem.isEmpty() && head && NamedLikeVideo(NameOf(path)))
            problem =
                QStringLiteral("无法打开“%1”：它不是视频，也不是能读的图片。").arg(NameOf(path));
    }
    result.problem = cancelled ? QString() : problem;
    return result;
}

} // namespace mimora
