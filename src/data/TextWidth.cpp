/*
 * Counts and cuts text by code points. A low surrogate that follows a high surrogate is skipped as
 * the second half of one character, while a lone surrogate counts as one character.
 */
#include "data/TextWidth.h"

int TextWidth::length(const QString &text)
{
    int characters = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++characters;
    }
    return characters;
}

QString TextWidth::cut(const QString &text, int width)
{
    int characters = 0;
    for (int i = 0; i < text.size(); ++i) {
        const bool pairEnd = text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate();
        if (pairEnd)
            continue;
        // The check comes before counting, so a cut falls before a pair's first unit; a width of 0
        // gives an empty string.
        if (characters == width)
            return text.left(i);
        ++characters;
    }
    return text;
}
