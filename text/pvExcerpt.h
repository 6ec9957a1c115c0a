#ifndef pvExcerpt_h
#define pvExcerpt_h

#include <QString>

/// At most a line's worth of `text` for quoting in a message: its first line,
/// cut to `maxCharacters`, with "..." where anything was left out. A text
/// from outside (a settings file, a profile line) may be megabytes long, and
/// a box that quotes all of it takes minutes to lay out and shows nothing
/// readable.
QString pvExcerpt(const QString& text, int maxCharacters = 80);

#endif
