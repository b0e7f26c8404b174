#pragma once

#include <QByteArray>
#include <QStringList>

namespace mimora {

/** The video containers a clip can be cut from, told apart by their first bytes. */
enum class VideoContainer
{
    None,
    Mp4,       // ISO base media: MP4, M4V, 3GP
    QuickTime, // MOV
    Matroska,  // MKV
    WebM
};

/** How many first bytes RecogniseVideo looks at; fewer are enough for most files. */
inline constexpr int kVideoSignatureBytes = 64;

/**
 * Recognises a video container by its first bytes, never by a file name. ISO media whose
 * brand says it is a still picture (HEIF, AVIF) is no video; an EBML file is a video only
 * when its document type is Matroska or WebM.
 */
VideoContainer RecogniseVideo(const QByteArray &head);

/** File name patterns of the video containers ("*.mp4", ...), for a file dialog's filter. */
QStringList VideoNamePatterns();

/** Whether a file's name says it is a video, for telling why a file that is none was refused. */
bool NamedLikeVideo(const QString &fileName);

} // namespace mimora
