#include "stock/StockCountFile.h"

#include "data/DataError.h"
#include "data/Query.h"
#include "data/ShareDMUnit.h"
#include "platform/InputText.h"
#include "platform/Numbers.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>

namespace {

// The fields of one line of a CSV file: separated by commas; a field in double quotes may hold
// commas, and "" stands for one quote in it. Returns false for a quote left open.
bool splitFields(const QString& line, QStringList& fields) {
    fields.clear();
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c != '"')
                field += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                field += line[++i];
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return !quoted;
}

[[noreturn]] void refuse(int line, const QString& what) {
    throw DataError(QStringLiteral("盘点文件第 %1 行：%2。盘点没有记录。").arg(line).arg(what));
}

// The catalogue's codes, each with the keys of the products that carry it.
QHash<QString, QList<qint64>> productsByCode(Connection& connection) {
    Query query(&connection);
    OpenSQL(query, ProductCodesStatement());
    const int key = query.FieldIndex(QStringLiteral("ProductIndex"));
    const int code = query.FieldIndex(QStringLiteral("ProductSerial"));
    QHash<QString, QList<qint64>> products;
    products.reserve(query.RecordCount());
    for (int row = 0; row < query.RecordCount(); ++row)
        products[query.TextAt(row, code)] << query.IntegerAt(row, key);
    return products;
}

// The file's text as UTF-8: as it is, without a byte-order mark; UTF-16 (with its byte-order
// mark, or without one, as some programs save it: known by the zero bytes that its commas and
// line ends carry, which UTF-8 text never holds) converted.
QByteArray utf8Content(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("无法读取盘点文件 %1：%2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.remove(0, 3);
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(bytes.size(), 4096); ++i)
        if (bytes[i] == 0)
            ++(i % 2 ? oddZeros : evenZeros);
    const bool littleEndian = bytes.startsWith("\xFF\xFE") || oddZeros > evenZeros;
    const bool bigEndian = !littleEndian && (bytes.startsWith("\xFE\xFF") || evenZeros > 0);
    if (!littleEndian && !bigEndian)
        return bytes;
    QStringDecoder utf16(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    const QString text = utf16(bytes);
    if (utf16.hasError() || text.contains(QChar(0)))
        throw DataError(
            QStringLiteral("盘点文件 %1 不是 UTF-8 或 UTF-16 编码的文字（请把文件另存为 "
                           "UTF-8 编码的 CSV 文件）。盘点没有记录。")
                .arg(path));
    bytes.clear();
    return text.toUtf8();
}

// One line of the text from `start` on (without its line end), decoded; advances `start` past
// it. Lines are decoded one at a time, so that a file of any length takes memory for its bytes
// and its counts only.
QString nextLine(const QByteArray& bytes, qsizetype& start, int lineNumber) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0)
        end = bytes.size();
    qsizetype length = end - start;
    if (length > 0 && bytes[end - 1] == '\r')
        --length;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArrayView raw(bytes.constData() + start, length);
    start = end + 1;
    QString line = utf8(raw);
    if (utf8.hasError() || line.contains(QChar(0)))
        refuse(lineNumber, QStringLiteral("不是 UTF-8 编码的文字（请把文件另存为 UTF-8 "
                                          "编码的 CSV 文件）"));
    return line;
}

} // namespace

QString ProductCodesStatement() {
    return QStringLiteral("select ProductIndex,ProductSerial from Product");
}

std::vector<StockCount> ReadStockCountFile(Connection& connection, const QString& path) {
    const QByteArray bytes = utf8Content(path);
    const QHash<QString, QList<qint64>> products = productsByCode(connection);
    std::vector<StockCount> counts;
    QHash<qint64, int> countedOnLine;
    bool firstLine = true;
    QStringList fields;
    int lineNumber = 0;
    for (qsizetype start = 0; start < bytes.size();) {
        const QString line = nextLine(bytes, start, ++lineNumber);
        if (line.trimmed().isEmpty())
            continue;
        const bool header = firstLine;
        firstLine = false;
        if (!splitFields(line, fields))
            refuse(lineNumber, QStringLiteral("引号没有结束"));
        while (fields.size() > 2 && fields.last().trimmed().isEmpty())
            fields.removeLast();
        if (fields.size() != 2)
            refuse(lineNumber, QStringLiteral("每行应为“商品编号,实盘数量”两项"));
        const QString code = fields[0].trimmed();
        const QString countText = fields[1].trimmed();
        const auto product = products.constFind(code);
        const std::optional<double> counted = ParseCount(countText);
        if (header && !counted && product == products.cend())
            continue;
        if (countText.isEmpty())
            continue;
        const QString shownCode = InputForMessage(code);
        if (product == products.cend())
            refuse(lineNumber, QStringLiteral("没有商品编号为“%1”的商品").arg(shownCode));
        if (product->size() > 1)
            refuse(lineNumber, QStringLiteral("商品编号“%1”有 %2 种商品使用，无法确定是哪一种")
                                   .arg(shownCode)
                                   .arg(product->size()));
        if (!counted)
            refuse(lineNumber, QStringLiteral("实盘数量“%1”不是数字（或为负数，或不小于 %2）")
                                   .arg(InputForMessage(countText), LargestShopNumberText()));
        const qint64 key = product->first();
        if (const int earlier = countedOnLine.value(key); earlier > 0)
            refuse(lineNumber,
                   QStringLiteral("商品“%1”在第 %2 行已经盘点过").arg(shownCode).arg(earlier));
        countedOnLine.insert(key, lineNumber);
        counts.push_back({key, code, *counted});
    }
    return counts;
}
