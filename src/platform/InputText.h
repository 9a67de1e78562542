#pragma once

#include <QString>

// A piece of what someone typed or a file held, as a message may quote it: at most `longest`
// characters (then "…"), every control character (which a terminal could take as a command, or
// which would break the message's lines) shown as "\xHH" or "\uHHHH". A 50 MB field or a
// terminal escape in a file is then one short, harmless line of a message.
QString InputForMessage(const QString& text, qsizetype longest = 40);
