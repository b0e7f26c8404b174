/*
 * Reads a paste from a ClipboardSource as a drop is read. Files in a URI list come first; failing
 * those, the bytes of the best picture type are decoded. When no picture results, the source's
 * problem or a general message goes into the result.
 */
#include "canvas/paste/PastedPicture.h"

#include "canvas/clips/FirstInput.h"
#include "canvas/decode/DroppedFile.h"
#include "canvas/loading/DropRules.h"

namespace mimora {

namespace {

// A list of files is text; a longer one is no copy a person made.
constexpr qint64 kMaxUriListBytes = qint64(1) << 20;

QString ProblemText(ClipboardProblem problem)
{
    switch (problem) {
    case ClipboardProblem::Late:
        return QStringLiteral("粘贴已放弃: 剪贴板没有及时交出内容");
    case ClipboardProblem::TooLarge:
        return QStringLiteral("粘贴已放弃: 剪贴板的内容太大");
    case ClipboardProblem::Unavailable:
        return QStringLiteral(
            "无法粘贴: 这个桌面不让程序在后台读剪贴板, 请拖入图片或按 Ctrl+O 打开");
    case ClipboardProblem::None:
        break;
    }
    return {};
}

} // namespace

bool OffersPicture(const QStringList &types)
{
    return types.contains(kUriListType) || !OfferedPictureFormats(types).isEmpty();
}

QList<QByteArray> UriListPaths(const QByteArray &uriList)
{
    QList<QByteArray> paths;
    // Trimming drops the CR of CR LF line ends and surrounding spaces before the URL is checked.
    for (const QByteArray &line : uriList.split('\n')) {
        const QByteArray entry = line.trimmed();
        if (entry.startsWith('#'))
            continue;
        if (const std::optional<QByteArray> path = LocalPathOfFileUrl(entry))
            paths.append(*path);
    }
    return paths;
}

LoadResult PastedPicture(ClipboardSource &source, const std::atomic_bool &cancelled)
{
    LoadResult result;
    const QStringList types = source.types();
    if (types.contains(kUriListType)) {
        if (const std::optional<QByteArray> list = source.bytes(kUriListType, kMaxUriListBytes))
            result = LoadFirstPictureOrVideo(UriListPaths(*list), cancelled);
        // A video or a stated problem from the file list ends the paste, and the picture data is
        // not tried.
        if (result.video || !result.problem.isEmpty())
            return result;
    }
    const QString best = OfferedPictureFormats(types).value(0);
    // Also reached when the list named no readable file, so an offer with files and picture data
    // can still paste the data.
    if (!result.picture && !best.isEmpty() && !cancelled) {
        if (std::optional<QByteArray> data = source.bytes(best, kMaxDroppedFileBytes))
            result.picture = LoadPicture(std::move(*data));
    }
    if (!result.picture) {
        // A source problem such as a late or oversize transfer is named in place of the general
        // message.
        result.problem = ProblemText(source.problem());
        // Unlike a drop, a paste has no gesture to show what it took: it says so.
        if (result.problem.isEmpty() && !cancelled)
            result.problem = QStringLiteral("剪贴板里没有可读的图片");
    }
    return result;
}

} // namespace mimora
