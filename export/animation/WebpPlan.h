#pragma once

#include "export/animation/WebpChoice.h"

#include <QByteArray>
#include <QImage>

#include <webp/encode.h>

#include <functional>

namespace mimora {

/** The caller's libwebp settings for a plan, so that the trials encode as the file will. */
using WebpConfigFor = std::function<WebPConfig(const WebpPlan &)>;

/**
 * A picture that reads frame's pixels (RGB32 taken as opaque, or ARGB32 with alpha); free it
 * with WebPPictureFree. False when that failed.
 */
bool ImportWebpPicture(const QImage &frame, bool alpha, WebPPicture &picture);

/**
 * frame (RGB32 taken as opaque, or ARGB32 with alpha) encoded as a still WebP; empty when it
 * failed.
 */
QByteArray EncodeWebpStill(const QImage &frame, bool alpha, const WebPConfig &config);

/**
 * Chooses lossless or lossy, and the lossy quality, for frame by encoding it both ways and
 * measuring the lossy files (ChooseWebp). A few encodes of the frame: for a worker thread.
 * Where chosen is given it receives the chosen file's bytes, already made among the trials
 * (empty when that encode failed).
 */
WebpPlan PlanWebp(const QImage &frame, bool alpha, const WebpConfigFor &configFor,
                  QByteArray *chosen = nullptr);

/**
 * The PSNR in dB of a decoded WebP against frame: RGB, or premultiplied RGB and alpha when
 * alpha counts; 0 when the file does not decode to frame's size, 99 when equal.
 */
double WebpPsnr(const QImage &frame, bool alpha, const QByteArray &webp);

} // namespace mimora
