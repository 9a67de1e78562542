/*
 * Checks and posts one stock movement row.
 */
#include "stock/MovementWriter.h"

#include "data/DataError.h"
#include "data/Query.h"
#include "platform/Numbers.h"

namespace {

void refuseOutOfRange(const QString& what, double value) {
    // Refuses any value IsShopNumber rejects; the message gives it with 17 significant digits, so
    // the refused double is shown exactly.
    if (!IsShopNumber(value))
        throw DataError(QStringLiteral("%1 %2 超出了允许的范围（绝对值须小于 %3），数据没有写入。")
                            .arg(what, QString::number(value, 'g', 17), LargestShopNumberText()));
}

} // namespace

void PostMovement(Query& query, const MovementValues& values) {
    // All three checks run before the first SetField, so a refused value leaves the row as it was.
    refuseOutOfRange(QStringLiteral("价格"), values.price);
    refuseOutOfRange(QStringLiteral("数量"), values.number);
    refuseOutOfRange(QStringLiteral("金额"), values.sum);
    query.SetField("StorePrice", values.price);
    query.SetField("StoreNumber", values.number);
    query.SetField("StoreSum", values.sum);
    query.SetField("StoreKind", static_cast<int>(values.kind));
    query.SetField("StoreRecordDate", values.recorded);
    query.SetField("StoreRemark", values.remark);
    query.SetField("StoreProduct", values.product);
    // Post runs once, after every field is set.
    query.Post();
}
