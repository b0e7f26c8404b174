#pragma once

#include "caption/font/Gbk.h"
#include "caption/font/LogFont.h"

// A stored font with only face, height and weight set, as the tests write them.
inline mimora::LogFont StoredFont(const char *face, std::int32_t height, std::int32_t weight)
{
    mimora::LogFont font;
    font.faceName = mimora::ToGbk(QString::fromUtf8(face));
    font.height = height;
    font.weight = weight;
    return font;
}
