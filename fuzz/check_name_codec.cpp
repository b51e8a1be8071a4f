#include "files/name_codec.h"
#include "fuzz/property_checks.h"

#include <QStringDecoder>

namespace {

// The units of text that are not halves of a surrogate pair: the low half of a
// pair may lie in the range of the escapes without being one.
template <typename Visit> void forEachUnpaired(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else
            visit(text[i].unicode());
    }
}

bool hasEscape(QStringView text)
{
    bool found = false;
    forEachUnpaired(text, [&](char16_t unit) { found |= unit >= 0xDC80 && unit <= 0xDCFF; });
    return found;
}

// Whether text holds a surrogate that is not half of a pair.
bool hasLoneSurrogate(QStringView text)
{
    bool found = false;
    forEachUnpaired(text, [&](char16_t unit) { found |= QChar::isSurrogate(unit); });
    return found;
}

// Shown text has the same length, no lone surrogate, and differs from the text
// only where the text has one.
QString checkDisplayText(const QString& text)
{
    const QString shown = displayText(text);
    if (shown.size() != text.size())
        return "displayText changes the length";
    if (hasLoneSurrogate(shown))
        return "displayText leaves a lone surrogate";
    if (!hasLoneSurrogate(text) && shown != text)
        return "displayText changes text without a lone surrogate";
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (shown[i] != text[i] && shown[i] != QChar(0xFFFD))
            return QString("displayText shows U+%1 as U+%2")
                .arg(text[i].unicode(), 4, 16, QChar('0'))
                .arg(shown[i].unicode(), 4, 16, QChar('0'));
    }
    return {};
}

QString checkBytes(QByteArrayView bytes)
{
    const QString decoded = decodeBytes(bytes);
    if (encodeBytes(decoded) != bytes)
        return "decoding then encoding changes the bytes";
    // Valid UTF-8 becomes its characters and needs no escape; any other input
    // needs at least one. Qt's own decoder is the reference, told to keep a
    // leading U+FEFF, which is a character of the text here, and to count a
    // sequence cut short at the end as an error rather than wait for more.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                    QStringConverter::Flag::ConvertInitialBom);
    const QString qtDecoded = utf8.decode(bytes);
    const bool valid = !utf8.hasError();
    const bool escaped = hasEscape(decoded);
    if (valid && decoded != qtDecoded)
        return "valid UTF-8 decodes to other characters than Qt's";
    if (valid == escaped)
        return valid ? "valid UTF-8 decodes with an escape"
                     : "invalid UTF-8 decodes without escape";
    return checkDisplayText(decoded);
}

QString checkText(const QString& text)
{
    const QByteArray encoded = encodeBytes(text);
    if (encodeBytes(decodeBytes(encoded)) != encoded)
        return "encoded text does not decode to text that encodes to the same bytes";
    if (!hasLoneSurrogate(text) && decodeBytes(encoded) != text)
        return "text without a lone surrogate does not come back from its encoding";
    return checkDisplayText(text);
}

} // namespace

QString checkNameCodec(QByteArrayView input)
{
    if (QString failed = checkBytes(input); !failed.isEmpty())
        return "as bytes: " + failed;
    // The same input as UTF-16 code units, lone surrogates and all.
    QString text(input.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(input[2 * i]) |
                                              static_cast<unsigned char>(input[2 * i + 1]) << 8));
    if (QString failed = checkText(text); !failed.isEmpty())
        return "as UTF-16: " + failed;
    return {};
}
