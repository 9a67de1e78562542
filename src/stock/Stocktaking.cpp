/*
 * Records a stocktaking as adjusting Store movements. readOnHand reads the counted products'
 * quantities on hand at the cut-off in two steps: first the balance statement, then catalogue rows
 * for products the balance lacks. collect merges both reads into one hash keyed by product.
 * RecordStocktaking runs these reads and its appends inside one Transaction. It compares each
 * count with the quantity on hand at two decimals and posts a movement through PostMovement for
 * each difference. ParseCount turns a typed count into a number.
 */
#include "stock/Stocktaking.h"

#include "data/DataError.h"
#include "data/MoneyRound.h"
#include "data/Query.h"
#include "data/ShareDMUnit.h"
#include "data/Transaction.h"
#include "platform/Numbers.h"
#include "stock/MovementWriter.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <cmath>

const QString StocktakingRemark = QStringLiteral("盘点调整");

namespace {

// Up to this many products are looked up by their keys; more read the whole list once (a
// statement of tens of thousands of keys is longer than an engine takes).
constexpr qsizetype MaxKeysInStatement = 1000;

// " and ProductIndex in (…)" for the keys; empty (no condition) for too many of them.
QString keyFragment(const QList<qint64>& keys) {
    // An empty fragment means the statement covers every product. collect then drops the rows
    // whose keys were not asked for, so the result is the same either way.
    if (keys.isEmpty() || keys.size() > MaxKeysInStatement)
        return QString();
    QStringList numbers;
    numbers.reserve(keys.size());
    for (const qint64 key : keys)
        numbers << QString::number(key);
    return QStringLiteral(" and ProductIndex in (") + numbers.join(',') + ')';
}

struct ProductOnHand {
    QString code;
    QString name;
    QString model;
    QString unit;
    double onHand = 0;
};

// The products of `keys` from a query of Product rows (with StoreBalanceNumber when the query
// has it), by key.
void collect(const Query& query, const QSet<qint64>& keys, QHash<qint64, ProductOnHand>& found) {
    // FieldIndex gives a negative index for a field the query lacks. A catalogue query therefore
    // has no StoreBalanceNumber, and its rows get 0 on hand through the check below.
    const int key = query.FieldIndex(QStringLiteral("ProductIndex"));
    const int code = query.FieldIndex(QStringLiteral("ProductSerial"));
    const int name = query.FieldIndex(QStringLiteral("ProductName"));
    const int model = query.FieldIndex(QStringLiteral("ProductType"));
    const int unit = query.FieldIndex(QStringLiteral("ProductUnit"));
    const int balance = query.FieldIndex(QStringLiteral("StoreBalanceNumber"));
    for (int row = 0; row < query.RecordCount(); ++row) {
        const qint64 product = query.IntegerAt(row, key);
        // The first row for a product wins. A product already found in the balance read keeps its
        // balance and is not overwritten by its catalogue row's 0.
        if (!keys.contains(product) || found.contains(product))
            continue;
        found.insert(product,
                     {query.TextAt(row, code), query.TextAt(row, name), query.TextAt(row, model),
                      query.TextAt(row, unit), balance >= 0 ? query.FloatAt(row, balance) : 0.0});
    }
}

// The counted products with their quantities on hand at the cut-off, read as the balance page
// reads them; a product without a movement up to then has 0. Throws for a product that is gone.
QHash<qint64, ProductOnHand> readOnHand(Connection& connection, const QDate& cutoff,
                                        const std::vector<StockCount>& counts) {
    QSet<qint64> keys;
    QList<qint64> ordered;
    for (const StockCount& count : counts) {
        // Duplicates are refused before anything is read, so the hash holds exactly one entry per
        // count.
        if (keys.contains(count.product))
            throw DataError(
                QStringLiteral("商品 %1 的实盘数量出现了两次，盘点没有记录。").arg(count.code));
        keys.insert(count.product);
        ordered << count.product;
    }
    QHash<qint64, ProductOnHand> found;
    Query query(&connection);
    OpenSQL(query, StocktakingBalanceStatement(cutoff, ordered));
    collect(query, keys, found);

    // A product missing from the balance had no movement up to the cut-off. Its catalogue row
    // supplies its texts with 0 on hand.
    QList<qint64> unmoved;
    for (const qint64 key : ordered)
        if (!found.contains(key))
            unmoved << key;
    if (!unmoved.isEmpty()) {
        OpenSQL(query, StocktakingProductStatement(unmoved));
        collect(query, keys, found);
    }
    // A product found in neither read has been deleted. The whole stocktaking is refused rather
    // than leaving that count out.
    for (const StockCount& count : counts)
        if (!found.contains(count.product))
            throw DataError(
                QStringLiteral("商品 %1 已被其他用户删除，盘点没有记录。").arg(count.code));
    return found;
}

} // namespace

QString StocktakingBalanceStatement(const QDate& cutoff, const QList<qint64>& keys) {
    return BalanceStatement(cutoff, keyFragment(keys));
}

QString StocktakingProductStatement(const QList<qint64>& keys) {
    return QStringLiteral("select * from Product where 0=0") + keyFragment(keys);
}

std::optional<double> ParseCount(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The program's locale is tried first. If that fails, the C locale is tried, so a count with a
    // decimal point is still read where the locale uses another separator.
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !IsShopNumber(value) || value < 0)
        return std::nullopt;
    // Rounding here matches the two-decimal comparison in RecordStocktaking.
    return MoneyRound::round(value, 2);
}

std::vector<StockAdjustment> RecordStocktaking(Connection& connection, const QDate& cutoff,
                                               const std::vector<StockCount>& counts) {
    std::vector<StockAdjustment> adjustments;
    // With no counts, no transaction is opened and nothing is read.
    if (counts.empty())
        return adjustments;
    Transaction transaction(connection);
    // The quantities on hand are read after the transaction opens, so the comparison and the
    // appends see the same data.
    const QHash<qint64, ProductOnHand> onHand = readOnHand(connection, cutoff, counts);
    for (const StockCount& count : counts) {
        // Every counted product is in the hash, because readOnHand throws otherwise.
        const ProductOnHand& product = onHand[count.product];
        const double counted = MoneyRound::round(count.counted, 2);
        // For example, 10 on hand and a count of 7.5 give −2.5: a stock out of 2.5. A count of 12
        // gives +2: a stock in of 2.
        const double difference = MoneyRound::round(counted - product.onHand, 2);
        // Matching counts produce no movement and do not appear in the returned list.
        if (difference == 0)
            continue;
        adjustments.push_back({count.product, product.code, product.name, product.model,
                               product.unit, MoneyRound::round(product.onHand, 2), counted,
                               difference > 0 ? MovementKind::StockIn : MovementKind::StockOut,
                               std::abs(difference)});
    }
    if (!adjustments.empty()) {
        Query store(&connection);
        // The Store table is opened with no rows, only to append the new movements.
        OpenSQL(store, NoRowStatement(QStringLiteral("Store")));
        const QDateTime recorded(cutoff, QTime(0, 0));
        for (const StockAdjustment& adjustment : adjustments) {
            store.Append();
            // Price and amount are 0. Only the quantity moves, with its direction given by the
            // kind.
            PostMovement(store, {adjustment.product, adjustment.kind, 0, adjustment.quantity, 0,
                                 recorded, StocktakingRemark});
        }
    }
    transaction.Commit();
    return adjustments;
}
