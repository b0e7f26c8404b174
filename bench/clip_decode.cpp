// Decodes a clip as the clip dialog's 确定 does, for bench/clip_vs_gst.sh, which times it as a
// whole process against gst-launch-1.0 running the same pipeline into fakesink.
//   clip_decode decode FILE FIRST LAST RATE LONGSIDE   frames only, as the pipeline gives them
//   clip_decode load FILE FIRST LAST RATE LONGSIDE     frames turned into the canvas's animation
#include "canvas/clips/ClipLoad.h"
#include "canvas/clips/VideoClip.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace mimora;

int main(int argc, char **argv)
{
    if (argc != 7 || (std::strcmp(argv[1], "decode") != 0 && std::strcmp(argv[1], "load") != 0)) {
        std::fprintf(stderr, "usage: %s decode|load FILE FIRST LAST RATE LONGSIDE\n", argv[0]);
        return 2;
    }
    const QByteArray file(argv[2]);
    QString problem;
    const std::optional<ProbedVideo> video = ProbeVideo(file, &problem);
    if (!video) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    ClipRequest request{file,
                        video->info,
                        {std::atoi(argv[3]), std::atoi(argv[4])},
                        std::atoi(argv[5]),
                        std::atoi(argv[6])};
    std::atomic_bool cancelled = false;
    if (std::strcmp(argv[1], "load") == 0) {
        const LoadResult result = LoadVideoClip(request, {}, cancelled);
        if (!result.picture)
            return 1;
        std::printf("frames %d bytes %lld\n", result.picture->decoded.frameCount(),
                    static_cast<long long>(result.picture->bytes.size()));
        return 0;
    }
    int frames = 0;
    problem = DecodeVideoRange(
        file, request.info, request.range, request.rate,
        ClipFrameSize(request.info.size, request.longSide), RequestedFrameCount(request),
        [&frames](const QImage &) { return ++frames > 0; }, cancelled);
    std::printf("frames %d\n", frames);
    return problem.isEmpty() ? 0 : 1;
}
