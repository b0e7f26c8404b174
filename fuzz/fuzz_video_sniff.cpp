#include "FuzzSupport.h"
#include "canvas/clips/VideoFormat.h"

#include <cstdlib>

// Whatever a file's first bytes, recognising a video container reads only them, and a head
// that is recognised stays recognised alike when more of the file follows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray head = mimora::FuzzInput(data, size);
    const mimora::VideoContainer container = mimora::RecogniseVideo(head);
    if (container != mimora::VideoContainer::None &&
        mimora::RecogniseVideo(head + QByteArray(16, '\0')) != container)
        std::abort();
    return 0;
}
