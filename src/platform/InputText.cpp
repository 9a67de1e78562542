#include "platform/InputText.h"

namespace {

bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

QString escaped(char16_t c) {
    return c <= 0xff ? QStringLiteral("\\x%1").arg(unsigned(c), 2, 16, QLatin1Char('0'))
                     : QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
}

} // namespace

QString InputForMessage(const QString& text, qsizetype longest) {
    QString shown;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Checked before each character, so text of exactly `longest` characters ends without an
        // ellipsis.
        if (characters == longest)
            return shown + QStringLiteral("…");
        const QChar c = text[i];
        if (isControl(c.unicode()))
            shown += escaped(c.unicode());
        else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            shown += QStringView(text).mid(i++, 2);
        else
            shown += c;
        ++characters;
    }
    return shown;
}
