#include "export/still/SaveFormat.h"

namespace mimora {

namespace {

// The extension of the name's last part, empty when it has none. A dot in a folder's name is
// no extension, nor is the dot of a hidden file's name alone.
QString ExtensionOf(const QString &fileName)
{
    const QString name = fileName.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

} // namespace

QString SaveFormatExtension(SaveFormat format)
{
    switch (format) {
    case SaveFormat::Jpeg:
        return QStringLiteral("jpg");
    case SaveFormat::Png:
        return QStringLiteral("png");
    case SaveFormat::Webp:
        return QStringLiteral("webp");
    case SaveFormat::Gif:
        break;
    }
    return QStringLiteral("gif");
}

QString WithExtension(const QString &path, SaveFormat format)
{
    // "name." asks for no extension of its own: the dot stays the extension's.
    if (!ExtensionOf(path).isEmpty() || path.isEmpty() || path.endsWith(u'/'))
        return path;
    return (path.endsWith(u'.') ? path : path + u'.') + SaveFormatExtension(format);
}

std::optional<SaveFormat> SaveFormatOf(const QString &fileName)
{
    const QString extension = ExtensionOf(fileName).toLower();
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
