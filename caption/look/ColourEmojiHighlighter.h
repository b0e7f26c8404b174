#pragma once

#include <QSyntaxHighlighter>

namespace mimora {

/**
 * Shows the emoji of a text document in the colour emoji face, whatever the editor's font:
 * a display format only, so the text, its undo history and its change signals stay as they are.
 */
class ColourEmojiHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override;
};

} // namespace mimora
