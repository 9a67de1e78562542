// The user-interface component set: formats, colours, the data grid over a real query, combo
// boxes, number box, pager, message boxes, the handler guard and the shared control operations.
#include "TestSupport.h"
#include "data/DataError.h"
#include "data/ShareDMUnit.h"
#include "data/SqlValues.h"
#include "data/StoredDate.h"
#include "data/TextRanks.h"
#include "lists/DisplayFormat.h"
#include "lists/ListFormatter.h"
#include "platform/Numbers.h"
#include "widgets/ControlOps.h"
#include "widgets/DataGrid.h"
#include "widgets/DataGridModel.h"
#include "widgets/DatePicker.h"
#include "widgets/DropDownComboBox.h"
#include "widgets/GridFooter.h"
#include "widgets/Guard.h"
#include "widgets/MessageBoxes.h"
#include "widgets/NumberBox.h"
#include "widgets/OfficePager.h"
#include "widgets/ScreenColors.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

namespace {

// Four movements; the second has no quantity. Columns: quantity (summed), amount (summed,
// own footer format), date, remark.
class GridFixture {
public:
    // Tests the shared user-interface pieces against a real database: number formatting and exact
    // totals, typed dates, stored colour codes, the data grid with its model, footer and drawing
    // hooks over a Query, the combo and number boxes, the pager, the message boxes and the guards
    // that catch handler failures. GridFixture inserts four Store rows and binds a four-column
    // DataGrid to its query, and each grid slot builds its own fixture, opens it and reads cell,
    // footer and model output back. initTestCase sets the Chinese locale and scripted message
    // boxes, which record each box instead of showing it; init clears that record, so every slot
    // counts only its own boxes. One slot turns scripting off around a real modal box and turns it
    // back on afterwards.
    GridFixture() {
        db.exec("insert into Store (StoreProduct,StoreKind,StoreNumber,StoreSum,StoreRecordDate,"
                "StoreRemark) values "
                "(1,0,1000,12.5,'2024-03-05 00:00:00','a'),"
                "(2,0,null,0.5,'2024-03-06 13:45:10','b'),"
                "(3,0,234.5,1000,'2024-03-07 00:00:00','c'),"
                "(4,0,0.25,-3,'2024-03-08 00:00:00','d')");
        // Columns 0 to 3 are the remark with a static footer, the quantity and the amount with
        // summed footers, and the date. Only the amount has its own footer format, "￥ #,###.00".
        grid.setColumns(
            {numberColumn("StoreRemark", QString(), FooterKind::StaticText, clBlue),
             numberColumn("StoreNumber", "#,###.00", FooterKind::Sum, clFuchsia),
             numberColumn("StoreSum", "#,###.00", FooterKind::Sum, clBlue, "￥ #,###.00"),
             numberColumn("StoreRecordDate", QString(), FooterKind::None, 0)});
        grid.resize(600, 300);
        // The grid is bound while the query is still closed, so slots can look at it before open()
        // runs.
        grid.setDataSet(&query);
    }
    void open() { OpenSQL(query, "select * from Store where 0=0 "); }

    static GridColumn numberColumn(const QString& field, const QString& format, FooterKind footer,
                                   quint32 color, const QString& footerFormat = QString()) {
        // Every column gets the same width of 90 and its field name as its title.
        GridColumn column;
        column.FieldName = field;
        column.Title = field;
        column.Width = 90;
        column.DisplayFormat = format;
        column.Footer = footer;
        column.FooterFormat = footerFormat;
        column.FooterColor = color;
        return column;
    }

    // The members are built in this order and destroyed in reverse: the database before the query
    // that uses its connection, and the grid last of all, so the grid goes first when the fixture
    // ends.
    TestDatabase db;
    Query query{&db.dm().ADOConnection1};
    DataGrid grid;
};

// Linearises each sRGB channel and weights it to get relative luminance. Since black has luminance
// 0, the contrast ratio against black is (L + 0.05) / 0.05. Worked: white has L = 1, which gives
// 1.05 / 0.05 = 21.
double contrastWithBlack(const QColor& color) {
    auto channel = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
                             0.0722 * channel(color.blue());
    return (luminance + 0.05) / 0.05;
}

} // namespace

class TestWidgets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The expected formats, such as the "是" and "取消" button texts and the short date format,
        // come from the Chinese locale.
        UseChineseLocale();
        MessageBoxes::setScripted(true);
    }
    // The record of shown boxes is emptied before each slot, so counts such as shown().size()
    // cover only that slot.
    void init() { MessageBoxes::clearShown(); }

    void formatFloat_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        const QString q = "#,###.00";
        const QString yuan = "￥ #,###.00";
        QTest::newRow("two decimals") << q << 12.5 << "12.50";
        // Because # is optional, 0.5 prints as ".50" with no digit before the point.
        QTest::newRow("no digit before the point") << q << 0.5 << ".50";
        QTest::newRow("zero") << q << 0.0 << ".00";
        QTest::newRow("thousands") << q << 1234.5 << "1,234.50";
        QTest::newRow("millions, rounded") << q << 1234567.891 << "1,234,567.89";
        QTest::newRow("negative") << q << -1234.5 << "-1,234.50";
        QTest::newRow("negative fraction") << q << -0.5 << "-.50";
        // Halves round away from zero, so 0.125 becomes .13.
        QTest::newRow("half away from zero") << q << 0.125 << ".13";
        // -0.001 rounds to zero and loses its minus sign.
        QTest::newRow("rounds to zero, no sign") << q << -0.001 << ".00";
        // As the statements' Round gives it: the number as written, not its binary neighbour.
        QTest::newRow("1.005 as written") << q << 1.005 << "1.01";
        QTest::newRow("2.675 as written") << q << 2.675 << "2.68";
        QTest::newRow("-1.005 as written") << q << -1.005 << "-1.01";
        QTest::newRow("1.015 as written") << q << 1.015 << "1.02";
        QTest::newRow("yuan") << yuan << 12.5 << "￥ 12.50";
        QTest::newRow("yuan thousands") << yuan << 1234.5 << "￥ 1,234.50";
        // The minus sign goes in front of the currency sign.
        QTest::newRow("yuan negative") << yuan << -3.0 << "-￥ 3.00";
        QTest::newRow("compulsory digit") << "#,##0.00" << 0.0 << "0.00";
        QTest::newRow("optional decimals") << "0.##" << 2.5 << "2.5";
        QTest::newRow("general") << QString() << 2.5 << "2.5";
        // Rounding 999.996 to 1000.00 carries into a new digit group, so a separator appears.
        QTest::newRow("rounding carries into a new group") << q << 999.996 << "1,000.00";
        QTest::newRow("beyond fifteen digits") << q << 1e16 << "10,000,000,000,000,000.00";
        // The second section formats negatives, and it carries no minus of its own.
        QTest::newRow("negative section") << "#,##0.00;(#,##0.00)" << -5.0 << "(5.00)";
        // The third section replaces a zero entirely.
        QTest::newRow("zero section") << "#,##0.00;-#,##0.00;零" << 0.0 << "零";
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::newRow("infinity") << q << infinity << "#NUM!";
        QTest::newRow("minus infinity") << yuan << -infinity << "#NUM!";
        QTest::newRow("infinity, general form") << QString() << infinity << "#NUM!";
        // A double holds 15 significant digits; the ones after them are not shown.
        QTest::newRow("thirteen whole digits, plain")
            << "0.####" << 4503599627370.49 << "4503599627370.49";
        QTest::newRow("twelve whole digits, plain")
            << "0.####" << 563229171349.57 << "563229171349.57";
        // 12345678901234.56 has 16 significant digits. Keeping 15 leaves ...234.6, and the
        // required second decimal is filled with 0, giving .60.
        QTest::newRow("fourteen whole digits keep their decimals' places")
            << q << 12345678901234.56 << "12,345,678,901,234.60";
    }
    void formatFloat() {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatFloat(format, value), expected);
    }

    // Many equal amounts, where plain addition drifts into the fourth decimal and beyond.
    void numberSumTotalsAmountsExactly_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("plainDrifts"); // plain addition prints another number
        QTest::newRow("eleven digits") << 363229171.35 << 100 << "36322917135" << true;
        QTest::newRow("thirteen digits") << 3456789012.34 << 300 << "1037036703702" << false;
        QTest::newRow("cents") << 0.07 << 1000 << "70" << false;
        QTest::newRow("a million amounts") << 99999.99 << 1000000 << "99999990000" << true;
        QTest::newRow("with a decimal") << 98765432109.87 << 40 << "3950617284394.8" << false;
    }
    // The same amount is added count times both to NumberSum and with plain +=, and both totals
    // are printed with "0.####". NumberSum must give the exact total, while plainDrifts says
    // whether the plain total prints differently. Worked: 363229171.35 added 100 times must print
    // 36322917135.
    void numberSumTotalsAmountsExactly() {
        QFETCH(double, amount);
        QFETCH(int, count);
        QFETCH(QString, total);
        QFETCH(bool, plainDrifts);
        NumberSum sum;
        double plain = 0;
        for (int i = 0; i < count; ++i) {
            sum.add(amount);
            plain += amount;
        }
        QCOMPARE(FormatFloat("0.####", sum.total()), total);
        QCOMPARE(FormatFloat("0.####", plain) != total, plainDrifts);
        // Far past the largest number the total is not finite, and shows as such.
        sum.add(std::numeric_limits<double>::max());
        sum.add(std::numeric_limits<double>::max());
        QCOMPARE(FormatFloat("0.####", sum.total()), "#NUM!");
    }

    void typedDates_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // invalid: no date
        const QString zh = "zh_CN";
        // The current year is read at run time, so the month-and-day rows do not depend on when
        // the slot runs.
        const int year = QDate::currentDate().year();
        QTest::newRow("slashes") << zh << "2026/12/3" << QDate(2026, 12, 3);
        QTest::newRow("dashes") << zh << "2026-12-3" << QDate(2026, 12, 3);
        QTest::newRow("dots, leading zeros") << zh << "2026.01.09" << QDate(2026, 1, 9);
        QTest::newRow("month and day of this year") << zh << "12/3" << QDate(year, 12, 3);
        QTest::newRow("eight digits") << zh << "20261203" << QDate(2026, 12, 3);
        // A two-digit year of 26 is read as 2026.
        QTest::newRow("two-digit year") << zh << "26/12/3" << QDate(2026, 12, 3);
        QTest::newRow("blanks around") << zh << " 2026/12/3 " << QDate(2026, 12, 3);
        QTest::newRow("no such day") << zh << "2026/2/30" << QDate();
        QTest::newRow("no such month") << zh << "2026/13/1" << QDate();
        QTest::newRow("a part missing") << zh << "2026//3" << QDate();
        QTest::newRow("four parts") << zh << "2026/12/3/4" << QDate();
        QTest::newRow("a day alone") << zh << "12" << QDate();
        QTest::newRow("letters") << zh << "2026/十二/3" << QDate();
        QTest::newRow("empty") << zh << "" << QDate();
        // The locale decides the order of slash-separated parts: en_US reads 3/12 as March 12, and
        // en_GB reads it as 3 December.
        QTest::newRow("US order") << "en_US"
                                  << "3/12/2026" << QDate(2026, 3, 12);
        QTest::newRow("US month and day") << "en_US"
                                          << "12/3" << QDate(year, 12, 3);
        QTest::newRow("British order") << "en_GB"
                                       << "3/12/2026" << QDate(2026, 12, 3);
        QTest::newRow("year first in any locale") << "en_GB"
                                                  << "2026-12-3" << QDate(2026, 12, 3);
    }
    void typedDates() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        // ParseTypedDate gives no value for a rejected text; value_or turns that into an invalid
        // QDate, which is how the data rows mark "no date".
        const std::optional<QDate> parsed =
            ParseTypedDate(typed, QLocale(locale), QDate::currentDate());
        QCOMPARE(parsed.value_or(QDate()), date);
    }

    // Typed through the keyboard into the picker, read on Enter or when the box is left; the
    // calendar stays.
    void datePickerTakesTypedDates_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("ending"); // 0: Enter, 1: Tab away
        QTest::addColumn<QDate>("date");
        // An invalid typed date leaves the picker on this earlier date.
        const QDate before(2024, 5, 20);
        QTest::newRow("full date, Enter") << "2026/12/3" << 0 << QDate(2026, 12, 3);
        QTest::newRow("dashes, Tab") << "2026-12-3" << 1 << QDate(2026, 12, 3);
        QTest::newRow("month and day") << "12/3" << 0 << QDate(QDate::currentDate().year(), 12, 3);
        QTest::newRow("no date: as before") << "2026/2/30" << 1 << before;
        // The letters are not taken as they are typed, so 2026/1/2 is what reaches the box.
        QTest::newRow("letters are not taken") << "2026a/1b/2" << 0 << QDate(2026, 1, 2);
    }
    void datePickerTakesTypedDates() {
        QFETCH(QString, typed);
        QFETCH(int, ending);
        QFETCH(QDate, date);
        QWidget window;
        auto* picker = new DatePicker(&window);
        auto* next = new QLineEdit(&window);
        next->move(0, 40);
        auto* edit = picker->findChild<QLineEdit*>();
        picker->setDate(QDate(2024, 5, 20));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        next->setFocus();
        // Backtab from the line edit moves the focus back to the picker, and entering the picker
        // selects all of its text, so typing replaces it.
        QTest::keyClick(next, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), picker);
        QCOMPARE(edit->selectedText(), edit->text());
        QTest::keyClicks(picker, typed);
        QTest::keyClick(picker, ending == 0 ? Qt::Key_Return : Qt::Key_Tab);
        QCOMPARE(picker->date(), date);
        // After the date is taken, the box shows it again in the locale's short format.
        QCOMPARE(edit->text(), QLocale().toString(date, QLocale::ShortFormat));

        // Backspace takes back what was typed.
        next->setFocus();
        picker->setFocus(Qt::TabFocusReason);
        // Backspace removes the 9 of 2025/1/19, and the 8 that follows makes it 2025/1/18.
        QTest::keyClicks(picker, "2025/1/19");
        QTest::keyClick(picker, Qt::Key_Backspace);
        QTest::keyClicks(picker, "8");
        QTest::keyClick(picker, Qt::Key_Return);
        QCOMPARE(picker->date(), QDate(2025, 1, 18));

        // The drop-down calendar still sets the date.
        QVERIFY(picker->calendarPopup());
        // Emitting clicked directly stands for picking a day without opening the popup.
        emit picker->calendarWidget()->clicked(QDate(2025, 7, 1));
        QCOMPARE(picker->date(), QDate(2025, 7, 1));
    }

    void gridDatesShowTimeOnlyWhenNotMidnight() {
        const ListFormatter grid({GridColumn{}});
        // Stored dates count seconds; whole days times SecondsPerDay land on midnight, which shows
        // as the date alone.
        const qint64 day = StoredDate::daysFromCivil(2024, 3, 5) * StoredDate::SecondsPerDay;
        QCOMPARE(grid.text(0, CellValue::ofDate(day)), "2024/3/5");
        QCOMPARE(grid.text(0, CellValue::ofDate(day + 13 * 3600 + 45 * 60 + 10)),
                 "2024/3/5 13:45:10");
        QDateTime parsed;
        QVERIFY(ParseStoredDateTime(u"2024-03-05 13:45:10", parsed));
        QCOMPARE(parsed, QDateTime(QDate(2024, 3, 5), QTime(13, 45, 10)));
        // Month 13 and text that is no date are both rejected.
        QVERIFY(!ParseStoredDateTime(u"2024-13-05", parsed));
        QVERIFY(!ParseStoredDateTime(u"remark text", parsed));
    }

    void colorsDecode_data() {
        QTest::addColumn<quint32>("encoded");
        QTest::addColumn<QColor>("expected");
        // The low byte is red and the third byte is blue, so 0x00332211 decodes to red 0x11, green
        // 0x22 and blue 0x33.
        QTest::newRow("BGR order") << quint32(0x00332211) << QColor(0x11, 0x22, 0x33);
        QTest::newRow("red") << clRed << QColor(255, 0, 0);
        QTest::newRow("blue") << clBlue << QColor(0, 0, 255);
        QTest::newRow("fuchsia") << clFuchsia << QColor(255, 0, 255);
        QTest::newRow("window") << clWindow << QColor(Qt::white);
        QTest::newRow("window text") << clWindowText << QColor(Qt::black);
        // A value that the data row names an unknown system index decodes to black.
        QTest::newRow("unknown system index") << quint32(0xFF0000FF) << QColor(Qt::black);
    }
    void colorsDecode() {
        QFETCH(quint32, encoded);
        QFETCH(QColor, expected);
        QCOMPARE(ColorToQColor(encoded), expected);
    }

    // The row backgrounds of the grids carry black text.
    void rowBackgroundsKeepBlackTextReadable() {
        // A ratio of at least 7 against black is required for each of these row backgrounds; a
        // failure prints the colour's name.
        for (quint32 color : {clInfoBk, clInactiveCaptionText, clActiveCaption, clWindow})
            QVERIFY2(contrastWithBlack(ColorToQColor(color)) >= 7.0,
                     qPrintable(ColorToQColor(color).name()));
        // Grey text must differ from normal text, and the button face from the window colour, so a
        // disabled control looks different.
        QVERIFY(ColorToQColor(clGrayText) != ColorToQColor(clWindowText));
        QVERIFY(ColorToQColor(clBtnFace) != ColorToQColor(clWindow));
    }

    void gridModelIsConsistentThroughOpenSortAndClose() {
        GridFixture f;
        // The tester checks the model's signals and invariants through every step that follows and
        // reports through QtTest.
        QAbstractItemModelTester tester(f.grid.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.open();
        QCOMPARE(f.grid.model()->rowCount(), 4);
        // Sorting by StoreSum descending puts 1000 first, which column 2 shows as "1,000.00".
        f.query.SetSort("StoreSum DESC");
        QCOMPARE(f.grid.cellText(0, 2), "1,000.00");
        // Closing the query empties the model, and opening it again brings all four rows back.
        f.query.Close();
        QCOMPARE(f.grid.model()->rowCount(), 0);
        f.open();
        QCOMPARE(f.grid.model()->rowCount(), 4);
    }

    void gridCellsUseFormatsAndTheDateRule() {
        GridFixture f;
        f.open();
        QCOMPARE(f.grid.cellText(0, 1), "1,000.00");
        // A null quantity shows as an empty cell, not ".00".
        QCOMPARE(f.grid.cellText(1, 1), QString()); // null quantity
        QCOMPARE(f.grid.cellText(0, 3), "2024/3/5");
        // Only the row whose time is not midnight shows its time.
        QCOMPARE(f.grid.cellText(1, 3), "2024/3/6 13:45:10");
        QCOMPARE(f.grid.cellText(2, 0), "c");
        const QModelIndex cell = f.grid.model()->index(0, 1);
        // Column 1's cells are centred.
        QCOMPARE(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignCenter));
    }

    // The widest text of a column as the fitting finds it (texts by their bounds, numbers and
    // dates by their shapes) is the widest of every row's text measured one by one.
    void widestCellTextIsTheWidestOfAllRows() {
        GridFixture f;
        QStringList rows;
        const QStringList remarks = {"",
                                     "iiiiiiiiiiiiiiii",
                                     "WWWWWWWWWW",
                                     "送货至城东仓库",
                                     "客户：吴主管 电话 1234567",
                                     "2024-03-05 12:00",
                                     "Wi中文 mixed ÄÖÜ ¥",
                                     "1111111111111111111"};
        // The 300 rows mix a null quantity every 11th row, negative and positive quantities, an
        // infinite amount in the last row, a time every 5th row, and remarks lengthened by up to
        // six repeated characters. The zero-padded month and day keep the dates valid.
        for (int i = 0; i < 300; ++i) {
            const QString remark = remarks[i % remarks.size()] + QString(i % 7, u'某');
            rows << QString("(1,0,%1,%2,'2024-%3-%4 %5','%6')")
                        .arg(i % 11 == 0 ? QString("null") : QString::number((i - 150) * 1013.37))
                        .arg(i == 299 ? QString(TestOnServer() ? "'Infinity'" : "9e999")
                                      : QString::number(i * 7.5))
                        .arg(1 + i % 12, 2, 10, QChar('0'))
                        .arg(1 + i % 28, 2, 10, QChar('0'))
                        .arg(i % 5 == 0 ? "10:20:30" : "00:00:00")
                        .arg(remark);
        }
        f.db.exec("delete from Store");
        f.db.exec("insert into Store (StoreProduct,StoreKind,StoreNumber,StoreSum,StoreRecordDate,"
                  "StoreRemark) values " +
                  rows.join(','));
        f.open();
        const QFontMetrics metrics(DataGrid::textFont());
        for (int column = 0; column < f.grid.columnCount(); ++column) {
            int widest = 0;
            for (int row = 0; row < f.grid.model()->rowCount(); ++row)
                widest = std::max(widest, metrics.horizontalAdvance(f.grid.cellText(row, column)));
            // The model's fast measure must equal this brute-force maximum over all rows.
            QCOMPARE(f.grid.model()->widestCellWidth(column, metrics), widest);
        }
        // A closed list fits to its title and footer alone.
        f.query.Close();
        // A closed query has no rows, so the widest cell width is 0.
        QCOMPARE(f.grid.model()->widestCellWidth(0, metrics), 0);
    }

    void footerShowsSumsAndStaticText() {
        GridFixture f;
        // Static text set while the query is closed is kept through opening and through a later
        // empty result.
        f.grid.setFooterText(0, "共 0 条");
        QCOMPARE(f.grid.footerText(1), QString()); // closed
        f.open();
        QCOMPARE(f.grid.footerText(0), "共 0 条");
        // 1000 + 234.5 + 0.25 = 1234.75; the null quantity is skipped.
        QCOMPARE(f.grid.footerText(1), "1,234.75"); // the null counts as nothing
        // 12.5 + 0.5 + 1000 - 3 = 1010, printed with the column's footer format. footerValue gives
        // the raw sum.
        QCOMPARE(f.grid.footerText(2), "￥ 1,010.00");
        QCOMPARE(f.grid.footerValue(2), std::optional<double>(1010.0));
        QCOMPARE(f.grid.footerText(3), QString());
        // Sorting reorders the rows without changing the sum.
        f.query.SetSort("StoreNumber");
        QCOMPARE(f.grid.footerText(1), "1,234.75");
        OpenSQL(f.query, "select * from Store where StoreIndex<0");
        // An empty result leaves the sum cell empty rather than showing .00.
        QCOMPARE(f.grid.footerText(1), QString()); // empty result
        QCOMPARE(f.grid.footerText(0), "共 0 条");
    }

    void footerCellsFollowColumnWidthsAndScrolling() {
        GridFixture f;
        f.open();
        f.grid.resize(250, 200);
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        GridFooter* footer = f.grid.footer();
        const QHeaderView* header = f.grid.view()->horizontalHeader();
        // Header and footer positions are both mapped into grid coordinates, so they can be
        // compared directly.
        auto titleLeft = [&](int column) {
            return header->mapTo(&f.grid, QPoint(header->sectionViewportPosition(column), 0)).x();
        };
        auto footerLeft = [&](int column) {
            return footer->mapTo(&f.grid, footer->cellRect(column).topLeft()).x();
        };
        QCOMPARE(footerLeft(2), titleLeft(2));
        // Resizing through the grid updates the column's stored Width and the footer cell's width
        // together.
        f.grid.setColumnWidth(1, 140);
        QCOMPARE(f.grid.column(1).Width, 140);
        QCOMPARE(footer->cellRect(1).width(), 140);
        QCOMPARE(footerLeft(2), titleLeft(2));
        // Scrolling by 60 pixels shifts the footer cells along with the titles.
        f.grid.view()->horizontalScrollBar()->setValue(60);
        QCOMPARE(footerLeft(2), titleLeft(2));
        // A hidden column has an empty footer cell but keeps its Width of 140 for when it is shown
        // again.
        f.grid.setColumnVisible(1, false);
        QVERIFY(footer->cellRect(1).isEmpty());
        QCOMPARE(f.grid.column(1).Width, 140);
    }

    // A footer wider than its cell is never cut: it shows whole in a smaller font, painted
    // within its cell, and whole at the grid's size as tooltip.
    void footerWiderThanItsCellShowsWholeInASmallerFont_data() {
        // 0 is the fitting width, -8 is eight pixels narrower, and -1000 stands for half the
        // fitting width, taken by the branch below.
        QTest::addColumn<int>("width"); // the column's width against the footer's fitting width
        QTest::newRow("fitting") << 0;
        QTest::newRow("a little narrower") << -8;
        QTest::newRow("half") << -1000;
    }
    void footerWiderThanItsCellShowsWholeInASmallerFont() {
        QFETCH(int, width);
        GridFixture f;
        f.open();
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        GridFooter* footer = f.grid.footer();
        const int column = 2; // "￥ 1,010.00"
        const int fitting = footer->fittingWidth(column);
        f.grid.setColumnWidth(column, width < -100 ? fitting / 2 : fitting + width);
        QCOMPARE(footer->shownText(column), f.grid.footerText(column));
        const QFont font = footer->shownFont(column);
        // The font shrinks only when the column is narrower than the fitting width.
        QCOMPARE(font.pixelSize() < DataGrid::textFont().pixelSize(), width < 0);
        const QRect cell = footer->cellRect(column);
        // The text must fit within the cell's width less a 5-pixel margin.
        QVERIFY(QFontMetrics(font).horizontalAdvance(footer->shownText(column)) <=
                cell.width() - 5);
        // Nothing painted outside the cell's text room (the cell's own line aside).
        const QImage image = footer->grab().toImage();
        // Background is sampled one pixel inside the cell at its bottom row. Every pixel from
        // three columns left of the cell to one column inside it must match, except the dividing
        // line at left - 1, so no text spills out.
        const QColor background = image.pixelColor(cell.left() + 1, cell.bottom());
        for (int x = cell.left() - 3; x < cell.left() + 2; ++x) {
            for (int y = 2; y < cell.height() - 1; ++y)
                QVERIFY2(x == cell.left() - 1 || image.pixelColor(x, y) == background,
                         qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
        }
        // A tooltip event at the cell's centre shows the full footer text only when the column is
        // narrower than it needs.
        QHelpEvent help(QEvent::ToolTip, cell.center(), footer->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(footer, &help);
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(),
                 width < 0 ? f.grid.footerText(column) : QString());
        // Hiding the tooltip keeps it from reaching a later slot's check.
        QToolTip::hideText();
    }

    void oneSortMarkerPerGrid() {
        GridFixture f;
        // Only one column carries a marker: setting column 2, here through its GridColumn pointer,
        // clears the marker on column 0. Clearing column 1 leaves column 2's marker alone.
        f.grid.setSortMarker(0, SortMarker::smUpEh);
        f.grid.setSortMarker(&f.grid.column(2), SortMarker::smDownEh);
        QCOMPARE(f.grid.sortMarker(0), SortMarker::smNoneEh);
        QCOMPARE(f.grid.sortMarker(2), SortMarker::smDownEh);
        f.grid.setSortMarker(1, SortMarker::smNoneEh);
        QCOMPARE(f.grid.sortMarker(2), SortMarker::smDownEh);
        // The header model reports the marker as an int under SortMarkerRole.
        QCOMPARE(f.grid.model()->headerData(2, Qt::Horizontal, DataGridModel::SortMarkerRole),
                 QVariant(int(SortMarker::smDownEh)));
    }

    void selectionAndCurrentRecordMoveTogether() {
        GridFixture f;
        f.open();
        QCOMPARE(f.grid.currentRow(), 0);
        // RecNo counts from 1 and grid rows from 0, so record 3 is row 2, and moving the view to
        // row 3 makes RecNo 4.
        f.query.SetRecNo(3);
        QCOMPARE(f.grid.currentRow(), 2);
        QVERIFY(f.grid.view()->selectionModel()->isRowSelected(2, QModelIndex()));
        f.grid.view()->setCurrentIndex(f.grid.model()->index(3, 1));
        QCOMPARE(f.query.RecNo(), 4);
        QCOMPARE(f.query.AsString("StoreRemark"), "d");
        // Sorting keeps the record; the selection follows it to its new row.
        f.query.SetSort("StoreSum");
        QCOMPARE(f.query.AsString("StoreRemark"), "d");
        QCOMPARE(f.grid.currentRow(), f.query.RecNo() - 1);
        QCOMPARE(f.grid.currentRow(), 0);
    }

    void titleClicksAndDoubleClicksAreSignalled() {
        GridFixture f;
        f.open();
        f.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
        QSignalSpy titles(&f.grid, &DataGrid::titleBtnClick);
        QSignalSpy doubles(&f.grid, &DataGrid::doubleClicked);
        QHeaderView* header = f.grid.view()->horizontalHeader();
        // A click 10 pixels into section 2 signals the column's index together with a pointer to
        // its GridColumn.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(2) + 10, 5));
        QCOMPARE(titles.size(), 1);
        QCOMPARE(titles[0][0].toInt(), 2);
        QCOMPARE(titles[0][1].value<GridColumn*>(), &f.grid.column(2));
        QTest::mouseDClick(f.grid.view()->viewport(), Qt::LeftButton, {}, QPoint(30, 5));
        QCOMPARE(doubles.size(), 1);
    }

    // The painting hooks see the record being drawn and decide the cell's background.
    void drawHooksPaintWithCanvasColours() {
        GridFixture f;
        f.open();
        QList<int> drawn;
        // The text colour chosen here is what the draw hook finds in Canvas().fontColor(): red for
        // the quantity and black for the rest.
        f.grid.OnGetCellParams = [](DataGrid*, const GridColumn& column, int, QColor& text) {
            if (column.FieldName == "StoreNumber")
                text = Qt::red;
        };
        f.grid.OnDrawColumnCell = [&](DataGrid* grid, const QRect& rect, int dataCol,
                                      const GridColumn& column, bool selected) {
            drawn << grid->DrawingRecNo();
            QCOMPARE(grid->Canvas().fontColor(),
                     column.FieldName == "StoreNumber" ? QColor(Qt::red) : QColor(Qt::black));
            // Selected cells are painted blue, even records green and odd ones red;
            // DefaultDrawColumnCell then paints the cell with this brush.
            grid->Canvas().setBrushColor(selected                        ? QColor(0, 0, 200)
                                         : grid->DrawingRecNo() % 2 == 0 ? QColor(0, 200, 0)
                                                                         : QColor(200, 0, 0));
            grid->DefaultDrawColumnCell(rect, dataCol, column, selected);
        };
        const QImage image = f.grid.grab().toImage();
        QVERIFY(drawn.contains(1) && drawn.contains(4));
        auto background = [&](int row) {
            const QTableView* view = f.grid.view();
            const QRect cell = view->visualRect(f.grid.model()->index(row, 3));
            return image.pixelColor(
                view->viewport()->mapTo(&f.grid, cell.topLeft() + QPoint(3, 3)));
        };
        // Row 0 is record 1, the current and selected one, so it is blue. Row 1 is record 2, which
        // is even, so green. Row 2 is record 3, so red.
        QCOMPARE(background(0), QColor(0, 0, 200)); // current record
        QCOMPARE(background(1), QColor(0, 200, 0));
        QCOMPARE(background(2), QColor(200, 0, 0));
        // Outside painting, DrawingRecNo returns the current record.
        QCOMPARE(f.grid.DrawingRecNo(), 1); // outside drawing: the current record
    }

    void dropDownIsAnnouncedBeforeTheListOpens() {
        QWidget window;
        auto* combo = new DropDownComboBox(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The flag starts true, so the check also fails if dropDown is never emitted. The handler
        // refills the items before the list appears.
        bool openAtSignal = true;
        connect(combo, &DropDownComboBox::dropDown, combo, [&] {
            openAtSignal = combo->view()->isVisible();
            combo->clear();
            combo->addItems({"所有", "M1"});
        });
        combo->showPopup();
        QVERIFY(!openAtSignal);
        QVERIFY(combo->view()->isVisible());
        QCOMPARE(combo->count(), 2);
        combo->hidePopup();
        // The box stays editable after its popup closes.
        QVERIFY(combo->isEditable());
    }

    void numberBoxRoundsTypedValuesOnly() {
        NumberBox box;
        box.setDisplayFormat("#,###.00");
        QSignalSpy changes(&box, &NumberBox::valueChanged);
        // Typed text is rounded to the format's two decimals: 1234.567 becomes 1234.57.
        QTest::keyClicks(&box, "1234.567");
        QCOMPARE(box.value(), std::optional<double>(1234.57));
        // A value set in code is kept unrounded, and only its text is rounded to .13.
        box.setValue(0.125);
        QCOMPARE(box.value(), std::optional<double>(0.125));
        QCOMPARE(box.text(), ".13");
        box.setValue(0);
        QCOMPARE(box.text(), ".00");
        box.clearValue();
        QVERIFY(!box.hasValue());
        QCOMPARE(box.text(), QString());
        // A box without a value throws DataError when a value is required.
        QVERIFY_THROWS_EXCEPTION(DataError, box.valueOrThrow());
        // At least four changes were signalled: the typing, the two setValue calls and the clear.
        QVERIFY(changes.size() >= 4);
        QCOMPARE(box.alignment(), Qt::Alignment(Qt::AlignCenter));
    }

    void numberBoxSelectsItsValueWhenEntered() {
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* box = new NumberBox(&window);
        box->setDisplayFormat("#,###.00");
        box->setValue(1234.5);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        // Entering by Tab selects the editable form, without the group separator, so typing
        // replaces the whole value.
        QCOMPARE(box->selectedText(), "1234.50");
        QTest::keyClicks(box, "3");
        QCOMPARE(box->value(), std::optional<double>(3));
        before->setFocus();
        // Leaving the box reformats the typed 3 as "3.00".
        QCOMPARE(box->text(), "3.00");
    }

    void pagerHidesTabsAndKeepsAVisibleCurrentPage() {
        OfficePager pager;
        for (int i = 0; i < 4; ++i)
            pager.addPage(new QWidget, QPixmap(128, 64));
        QSignalSpy changes(&pager, &OfficePager::currentChanged);
        QCOMPARE(pager.currentIndex(), 0);
        pager.setCurrentIndex(3);
        // Hiding the current tab moves the current page to the first visible one, and selecting a
        // hidden tab is ignored.
        pager.setTabVisible(3, false);
        QCOMPARE(pager.visibleTabCount(), 3);
        QCOMPARE(pager.currentIndex(), 0);
        QVERIFY(pager.tabRect(3).isNull());
        pager.setCurrentIndex(3);
        QCOMPARE(pager.currentIndex(), 0);
        pager.setTabVisible(3, true);
        QCOMPARE(pager.visibleTabCount(), 4);
        QCOMPARE(pager.tabRect(0).top(), OfficePager::FirstTabTop);
        // The two changes are 0 to 3 and then 3 back to 0; the ignored selection signals nothing.
        QCOMPARE(changes.size(), 2);
    }

    void messageBoxesAreRecordedAndScripted() {
        ShowWarning("w");
        ShowInformation("i");
        // With no answer scripted, a question returns Cancel.
        QCOMPARE(AskYesCancel("信息", "q1", QMessageBox::Information), MessageAnswer::Cancel);
        MessageBoxes::setNextAnswer(MessageAnswer::Yes);
        // setNextAnswer covers only the next question, so q3 is back to Cancel.
        QCOMPARE(AskYesCancel("信息", "q2", QMessageBox::Information), MessageAnswer::Yes);
        QCOMPARE(AskYesCancel("信息", "q3", QMessageBox::Information), MessageAnswer::Cancel);
        const auto shown = MessageBoxes::shown();
        // All five boxes are recorded in order: w, i, q1, q2 and q3, which makes entry 3 q2.
        QCOMPARE(shown.size(), 5);
        QCOMPARE(shown[0].caption, "警告");
        QCOMPARE(shown[1].caption, "信息");
        QCOMPARE(shown[3].text, "q2");
    }

    // A destructive question makes "取消" the button that Enter presses: on the real box.
    void questionsDefaultToTheButtonAsked_data() {
        QTest::addColumn<int>("defaultAnswer");
        QTest::newRow("yes") << int(MessageAnswer::Yes);
        QTest::newRow("cancel") << int(MessageAnswer::Cancel);
    }
    void questionsDefaultToTheButtonAsked() {
        QFETCH(int, defaultAnswer);
        const auto asked = MessageAnswer(defaultAnswer);
        // Scripting is turned off so that a real QMessageBox runs its modal loop. The zero-delay
        // timer fires inside that loop, reads the default button and presses Return; if no modal
        // box is active, defaultText stays empty and the check fails.
        MessageBoxes::setScripted(false);
        QString defaultText;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            defaultText = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        const MessageAnswer answer =
            AskYesCancel("警告", "确定要删除吗？", QMessageBox::Warning, asked);
        MessageBoxes::setScripted(true);
        QCOMPARE(answer, asked);
        QCOMPARE(defaultText, asked == MessageAnswer::Yes ? "是" : "取消");
        // Even an unscripted box is recorded, along with the default answer it was asked with.
        QCOMPARE(MessageBoxes::shown().last().defaultAnswer, asked);
    }

    // Whatever icon a caller asks for, "警告" goes with the warning sign and "信息" with the
    // information sign; a failure caught by the guard is a "警告" as well.
    void iconsMatchCaptions_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::newRow("warning") << 0 << "警告" << int(QMessageBox::Warning);
        QTest::newRow("information") << 1 << "信息" << int(QMessageBox::Information);
        QTest::newRow("failure") << 2 << "警告" << int(QMessageBox::Warning);
        QTest::newRow("question 信息 asked as warning")
            << 3 << "信息" << int(QMessageBox::Information);
        QTest::newRow("question 警告 asked as critical")
            << 4 << "警告" << int(QMessageBox::Warning);
    }
    void iconsMatchCaptions() {
        QFETCH(int, box);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        switch (box) {
        case 0:
            ShowWarning("t");
            break;
        case 1:
            ShowInformation("t");
            break;
        case 2:
            // A DataError thrown inside the guard is shown as a box.
            RunGuarded([] { throw DataError("t"); });
            break;
        case 3:
            AskYesCancel("信息", "t", QMessageBox::Warning);
            break;
        default:
            AskYesCancel("警告", "t", QMessageBox::Critical);
            break;
        }
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown()[0].caption, caption);
        QCOMPARE(int(MessageBoxes::shown()[0].icon), icon);
    }

    void guardShowsFailuresAndSwallowsSilentAborts_data() {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("silent abort") << 1 << QString();
        QTest::newRow("data error") << 2 << "no such table: Prodcut";
        QTest::newRow("std exception") << 3 << "out of range";
    }
    void guardShowsFailuresAndSwallowsSilentAborts() {
        QFETCH(int, failure);
        QFETCH(QString, shown);
        // after is set only when the handler runs to its end, which is never the case when it
        // throws.
        bool after = false;
        RunGuarded([&] {
            if (failure == 1)
                throw SilentAbort();
            if (failure == 2)
                throw DataError("no such table: Prodcut");
            if (failure == 3)
                throw std::out_of_range("out of range");
            after = true;
        });
        QCOMPARE(after, failure == 0);
        const auto boxes = MessageBoxes::shown();
        // SilentAbort ends the handler without a box, while DataError and standard exceptions show
        // their text once under 警告.
        QCOMPARE(boxes.size(), shown.isEmpty() ? 0 : 1);
        if (!shown.isEmpty()) {
            QCOMPARE(boxes[0].text, shown);
            QCOMPARE(boxes[0].caption, "警告");
        }
    }

    void guardedHandlerTakesFewerArgumentsThanTheSignal() {
        struct Handler : QObject {
            int calls = 0;
            void onChange() {
                ++calls;
                throw DataError("failed");
            }
        } handler;
        QComboBox combo;
        // Guarded lets a handler that takes no arguments be connected to a signal that carries an
        // int, and catches what the handler throws.
        connect(&combo, &QComboBox::currentIndexChanged, &handler,
                Guarded(&handler, &Handler::onChange));
        // Adding the first item makes index 0 current, which signals one change; the handler's
        // failure becomes a single box.
        combo.addItem("a"); // current index 0: one change
        QCOMPARE(handler.calls, 1);
        QCOMPARE(MessageBoxes::shown().size(), 1);
    }

    // A failure while painting is reported once, after the paint, not from inside it.
    void paintingFailuresAreShownOnceAfterThePaint() {
        // Three failures while painting produce no box at once. After the event loop runs, exactly
        // one box appears, for the first failure's text.
        for (int i = 0; i < 3; ++i)
            RunGuardedWhilePainting([] { throw DataError("bad cell"); });
        QVERIFY(MessageBoxes::shown().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown()[0].text, "bad cell");
        // A SilentAbort while painting shows nothing, even after the events are processed.
        RunGuardedWhilePainting([] { throw SilentAbort(); });
        QCoreApplication::processEvents();
        QCOMPARE(MessageBoxes::shown().size(), 1);
    }

    void fillDistinctComboAddsFirstItemAndSelectsEntryZero_data() {
        QTest::addColumn<bool>("flatList");
        QTest::newRow("standard list") << false;
        QTest::newRow("flat list of a drop-down box") << true;
    }
    void fillDistinctComboAddsFirstItemAndSelectsEntryZero() {
        QFETCH(bool, flatList);
        TestDatabase db;
        std::unique_ptr<QComboBox> box(flatList ? new DropDownComboBox : new QComboBox);
        QComboBox& combo = *box;
        combo.setEditable(true);
        QAbstractItemModelTester tester(combo.model());
        // The table is still empty, so only the "所有" entry is added and selected. The query text
        // is built as shown, with any condition appended after "where 0=0 ".
        FillDistinctCombo(db.dm().ADOQueryNotAllowUse, &combo, "Product", "ProductName", QString(),
                          true, "所有");
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.currentIndex(), 0);
        QCOMPARE(combo.currentText(), "所有");
        QCOMPARE(db.dm().ADOQueryNotAllowUse.SQL().first(),
                 "select Distinct ProductName from Product where 0=0 ");

        db.exec("insert into Product (ProductSerial,ProductName,ProductType) values "
                "('1','螺丝','M3'),('2','螺丝','M4'),('3','螺母','M3')");
        // The clearing call drops "所有", and with no first item given, only the two distinct models
        // of 螺丝 remain.
        FillDistinctCombo(db.dm().ADOQueryNotAllowUse, &combo, "Product", "ProductType",
                          " and ProductName='螺丝'", true, QString());
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        // Sorting here keeps the check independent of the order of the list.
        std::sort(items.begin(), items.end());
        QCOMPARE(items, QStringList({"M3", "M4"}));
        QCOMPARE(combo.currentIndex(), 0);

        FillDistinctCombo(db.dm().ADOQueryNotAllowUse, &combo, "Product", "ProductName", QString(),
                          false, QString());
        // With clearing off, the two distinct names 螺丝 and 螺母 join the two models, making 4.
        QCOMPARE(combo.count(), 4); // appended behind the entries already there

        FillComboBox(db.dm().ADOQueryNotAllowUse, &combo, "select * from Product where 0=1",
                     "ProductName", true, QString());
        // An empty result with clearing leaves no entry, no current index and no text.
        QCOMPARE(combo.count(), 0);
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.currentText(), QString());
        // Naming a field the result lacks throws DataError.
        QVERIFY_THROWS_EXCEPTION(DataError,
                                 FillComboBox(db.dm().ADOQueryNotAllowUse, &combo,
                                              "select * from Product", "Nothing", true, QString()));
    }

    // Lists filled from the data read in the order a title click sorts a grid's column.
    void comboListsFollowTheGridCollation_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("values");   // stored, one product each
        QTest::addColumn<QStringList>("expected"); // the list behind "所有"
        QTest::newRow("Chinese names in pinyin order")
            << "ProductName" << QStringList{"手套", "扳手", "油漆", "灯泡", "电钻"}
            << QStringList{"扳手", "灯泡", "电钻", "手套", "油漆"};
        // Digit runs compare by value and letters ignore case, so a3 falls between A2 and A10.
        QTest::newRow("codes with numbers by value")
            << "ProductSerial" << QStringList{"A10", "B1", "A2", "a3", "A1"}
            << QStringList{"A1", "A2", "a3", "A10", "B1"};
        // The Chinese collation puts Chinese characters before Latin letters.
        QTest::newRow("empty text first") << "ProductType" << QStringList{"M3", "", "M10", "钢"}
                                          << QStringList{"", "钢", "M3", "M10"};
    }
    void comboListsFollowTheGridCollation() {
        QFETCH(QString, column);
        QFETCH(QStringList, values);
        QFETCH(QStringList, expected);
        // The Chinese collation is set before any query, so the lists are filled in its order.
        SetCollationLocale("zh_CN");
        TestDatabase db;
        for (const QString& value : values)
            db.exec(QString("insert into Product (%1) values (%2)").arg(column, QuotedSql(value)));
        // The same order is checked for both a plain QComboBox and a DropDownComboBox.
        for (bool flatList : {false, true}) {
            std::unique_ptr<QComboBox> combo(flatList ? new DropDownComboBox : new QComboBox);
            FillDistinctCombo(db.dm().ADOQueryNotAllowUse, combo.get(), "Product", column,
                              QString(), true, "所有");
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            QCOMPARE(items, QStringList{"所有"} + expected);
        }
    }

    void flatListTakesTheComboBoxEdits() {
        DropDownComboBox combo;
        QAbstractItemModelTester tester(combo.model());
        // Traced: after insertItem the list is 螺丝, 螺母, "", 垫圈; setItemText makes entry 2 O'Brien;
        // removing entry 0 leaves 螺母, O'Brien, 垫圈.
        combo.addItems({"螺丝", "", "垫圈"});
        combo.insertItem(1, "螺母");
        combo.setItemText(2, "O'Brien");
        combo.removeItem(0);
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        QCOMPARE(items, QStringList({"螺母", "O'Brien", "垫圈"}));
        QCOMPARE(combo.findText("垫圈"), 2);
        // After clear the list starts again from nothing and takes new items.
        combo.clear();
        QCOMPARE(combo.count(), 0);
        combo.addItem("A1");
        QCOMPARE(combo.itemText(0), "A1");
    }

    void clearInputsEmptiesTheInputsOnly() {
        QWidget window;
        auto* listed = new DropDownComboBox(&window);
        listed->addItems({"A1", "A2"});
        listed->setCurrentIndex(1);
        auto* unlisted = new DropDownComboBox(&window);
        unlisted->setEditText("备注");
        auto* choice = new QComboBox(&window); // no typing: keeps its choice
        choice->addItems({"管理员", "张三"});
        choice->setCurrentIndex(1);
        auto* number = new NumberBox(&window);
        number->setDisplayFormat("#,###.00");
        number->setValue(12.5);
        auto* edit = new QLineEdit("text", &window);
        auto* picker = new DatePicker(&window);
        picker->setDate(QDate(2024, 3, 15));

        // Editable boxes lose their text but keep their items, a box without typing keeps its
        // choice, the number box goes to 0 shown as .00, the line edit empties, and the date
        // picker keeps its date.
        ClearInputs(&window);
        QCOMPARE(listed->currentText(), QString());
        QCOMPARE(listed->count(), 2);
        QCOMPARE(unlisted->currentText(), QString());
        QCOMPARE(choice->currentText(), "张三");
        QCOMPARE(number->value(), std::optional<double>(0));
        QCOMPARE(number->text(), ".00");
        QCOMPARE(edit->text(), QString());
        QCOMPARE(picker->date(), QDate(2024, 3, 15));
        QVERIFY(!picker->text().isEmpty());
    }

    void requireTextRefusesOnlyEmptyText() {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto* other = new QLineEdit(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();

        // A single blank counts as text, so no box is shown.
        edit->setText(" ");
        RequireText(edit, "请输入商品的编号！");
        QVERIFY(MessageBoxes::shown().isEmpty());

        edit->clear();
        // Empty text shows the message under 警告, puts the focus in the box and throws SilentAbort,
        // which the caller's guard swallows without a second box.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, RequireText(edit, "请输入商品的编号！"));
        QCOMPARE(MessageBoxes::shown().size(), 1);
        QCOMPARE(MessageBoxes::shown()[0].caption, "警告");
        QCOMPARE(MessageBoxes::shown()[0].text, "请输入商品的编号！");
        QCOMPARE(QApplication::focusWidget(), edit);

        // A number box is empty when it holds no number; a text that is no number is named.
        auto* number = new NumberBox(&window);
        number->show();
        // Zero is a value, so the number box passes.
        number->setValue(0);
        RequireText(number, "请输入价格！");
        number->selectAll();
        QTest::keyClicks(number, "-");
        QCOMPARE(number->text(), "-");
        // A lone minus sign is no number; the message quotes the text instead of the caller's
        // words, and the focus returns to the box.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, RequireText(number, "请输入价格！"));
        QCOMPARE(MessageBoxes::shown().last().text, "“-”不是有效的数值");
        QCOMPARE(QApplication::focusWidget(), number);
        number->clearValue();
        QVERIFY_THROWS_EXCEPTION(SilentAbort, RequireText(number, "请输入价格！"));
        QCOMPARE(MessageBoxes::shown().last().text, "请输入价格！");
    }

    void setControlsEnabledColoursLabelsAndInputs() {
        QWidget window;
        auto* label = new QLabel("名称", &window);
        auto* edit = new QLineEdit(&window);
        auto* combo = new QComboBox(&window);
        auto* button = new QPushButton("确定", &window);
        const QPalette buttonPalette = button->palette();
        // An empty list is accepted.
        SetControlsEnabled({}, false);
        SetControlsEnabled({label, edit, combo, button}, false);
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(edit),
                           static_cast<QWidget*>(combo), static_cast<QWidget*>(button)})
            QVERIFY(!w->isEnabled());
        // Disabled labels take the grey text colour, and disabled edits and combo boxes take the
        // button-face background; buttons keep their palette.
        QCOMPARE(label->palette().color(QPalette::WindowText), ColorToQColor(clGrayText));
        QCOMPARE(edit->palette().color(QPalette::Disabled, QPalette::Base),
                 ColorToQColor(clBtnFace));
        QCOMPARE(combo->palette().color(QPalette::Base), ColorToQColor(clBtnFace));
        QCOMPARE(button->palette(), buttonPalette);

        SetControlsEnabled({label, edit}, true);
        QVERIFY(label->isEnabled() && edit->isEnabled());
        // Enabling again gives back the window text colour and the window background.
        QCOMPARE(label->palette().color(QPalette::WindowText), ColorToQColor(clWindowText));
        QCOMPARE(edit->palette().color(QPalette::Base), ColorToQColor(clWindow));
    }
};

// A full QApplication is needed because this file creates widgets and windows.
QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
