#pragma once

#include "canvas/ImageData.h"
#include "canvas/decode/DecodedPicture.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

namespace mimora {

struct ProbedVideo;

/** A picture file's bytes with their decoding, made off the UI thread for the canvas. */
struct LoadedPicture
{
    ImageData bytes;
    DecodedPicture decoded;
    QByteArray sourceFile; ///< the file the bytes were read from (native path); empty if none
    QString sourcePath;    // the file it was read from, when it was and its name is text
};

/**
 * What a load brought: a picture, or a video to cut a clip from, or neither and, where a person
 * should hear why, the reason.
 */
struct LoadResult
{
    std::optional<LoadedPicture> picture;
    QString problem;
    std::shared_ptr<const ProbedVideo> video = nullptr;
};

/** Decodes bytes, a whole picture file; nullopt when they hold no readable picture. */
std::optional<LoadedPicture> LoadPicture(ImageData bytes);

/**
 * The first of nativePaths (as the file system names them) that holds a readable picture, each
 * file recognised by its first bytes before it is read whole. Stops, with nullopt, once
 * cancelled turns true.
 */
std::optional<LoadedPicture> LoadFirstPicture(const QList<QByteArray> &nativePaths,
                                              const std::atomic_bool &cancelled);

/** Paths as the file system names them. */
QList<QByteArray> NativePaths(const QStringList &paths);

} // namespace mimora
