// Counting the times a line stands in what a test captured from the game's
// standard streams.
#pragma once

#include <string>

inline int countOf(const std::string& text, const std::string& line)
{
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}
