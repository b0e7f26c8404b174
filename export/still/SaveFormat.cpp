#include "export/still/SaveFormat.h"

namespace mimora {

std::optional<SaveFormat> SaveFormatOf(const QString &fileName)
{
    // Only the name's last part: a dot in a folder's name is no extension.
    const QString name = fileName.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return std::nullopt; // no extension, or a hidden file's name alone
    const QString extension = name.mid(dot + 1).toLower();
    if (extension == u"jpg" || extension == u"jpeg")
        return SaveFormat::Jpeg;
    if (extension == u"png")
        return SaveFormat::Png;
    if (extension == u"webp")
        return SaveFormat::Webp;
    if (extension == u"gif")
        return SaveFormat::Gif;
    return std::nullopt;
}

} // namespace mimora
