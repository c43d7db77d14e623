/*
 * Holds in memory what the report writers would read from the window. The constructor fills tables
 * keyed by control name, and the accessors turn a Field or List into that name with ComponentName
 * and look it up. A name absent from the tables ends in a ReportError. The containers are public,
 * so a test builds the fixture, changes the entries it cares about and then calls a section
 * writer.
 */
#include "ReportFixture.h"

namespace reports_test
{

namespace
{
// Size of the image in bytes. imageByte accepts offsets 0 to 708671 and throws from 708672 on.
constexpr std::size_t kImageBytes = 708672;
}

// The image starts as zeros, so a flag bit read through imageByte is off until a test sets its
// byte.
FixtureSource::FixtureSource() : image(kImageBytes, 0)
{
    // Some values hold quotes, angle brackets or an ampersand, which the section tests expect to
    // see escaped. Numbers are text with a decimal comma, as the writers print them. eRegSetup is
    // not here because it is a date and is read by installationDate.
    const std::pair<const char*, const char*> values[] = {
        {"eMarka", "КС-45717"},        {"eProd", "Завод \"Кран\""},   {"eNumber", "1234"},
        {"eYear", "2015"},             {"eOwner", "ООО <Стройка>"},   {"eSumGruz", "25,0"},
        {"eGroup", "A5"},              {"eEnter", "12.05.2016"},      {"eSrok", "12,0"},
        {"eRegType", "РП-01"},         {"lVersion", "ZRT4 (версия 1.2.3.4)"},
        {"eRegNum", "R0042"},          {"eRegYear", "2015"},          {"eRegProd", "Прибор & К"},
        {"eRegSetupName", "Монтаж"},   {"eStartDateCheck", "01.03.2021"},
        {"eDateCheck", "05.03.2021  14:07"},                            {"eMoto", "1520,5"},
        {"eTime", "380,2"},            {"eNcicl", "2909"},            {"eMass", "15230,7"},
        {"eStop", "581"},              {"eKranHar", "0,05"},          {"eKp", "0,12"},
        {"eQi", "Q1"},                 {"eUi", "U4"},                 {"eAi", "A3"},
        {"eFIO_Naladchika", "Иванов И.И."}, {"eMestoRaboty", "СК \"Подъём\""},
        {"eNomer_Ydostovereniya", "№ 17 от 01.02.2020, Москва"},     {"eSrokDeistviya", "01.02.2025"},
        {"sTimePicker1", "00:00"},     {"sDateEdit1", "01.03.2021"},  {"sTimePicker2", "23:59"},
        {"sDateEdit2", "05.03.2021"},  {"deAllTime", "96,0"},         {"deSTime", "12,5"},
        {"deAllCnt", "150"},           {"deStopCnt", "3"},            {"deSumNagruz", "1234,5"},
    };
    // The literals hold Cyrillic text, so they must be decoded as UTF-8.
    for (const auto& [name, value] : values)
        texts.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    dates.insert(QStringLiteral("eRegSetup"), QDate(2016, 5, 12));

    QVector<reports::ListRow> calibr;
    // Sixteen rows, grouped by mode. Mode 1 sensor 4 gives 104, 1004, 900 and "4"; from mode 2 on
    // the last value is a null string.
    for (int mode = 1; mode <= 4; ++mode) {
        for (int sensor = 1; sensor <= 4; ++sensor) {
            calibr.push_back({QStringLiteral("Режим №%1").arg(mode),
                              {QStringLiteral("Дат №%1").arg(sensor), QString::number(100 * mode + sensor),
                               QString::number(1000 * mode + sensor), QString::number(900 * mode),
                               mode == 1 ? QString::number(sensor) : QString()}});
        }
    }
    lists.insert(QStringLiteral("lvCalibr"), calibr);

    QVector<reports::ListRow> load;
    // Ranges are 20 percent wide and do not overlap: r = 0 gives 1 to 20 with the value 100, r = 5
    // gives 101 to 120 with 95.
    for (int r = 0; r < 6; ++r)
        load.push_back({QString::number(r + 1),
                        {QStringLiteral("от %1% до %2%").arg(20 * r + 1).arg(20 * r + 20), QString::number(100 - r)}});
    lists.insert(QStringLiteral("lvLoad"), load);
    QVector<reports::ListRow> times;
    for (int r = 0; r < 6; ++r)
        times.push_back({QString::number(r + 1),
                         {QStringLiteral("от %1% до %2%").arg(20 * r + 1).arg(20 * r + 20), QStringLiteral("1,500"),
                          QStringLiteral("0,000"), QStringLiteral("2,250"), QStringLiteral("0,000")}});
    lists.insert(QStringLiteral("lvTimes"), times);
    // Position 2 is an empty slot, so by default the cycle list has a gap where row number 3 would
    // be.
    fillCycleList(QStringLiteral("lvLast"), 12, {2});
    fillCycleList(QStringLiteral("lvStop"), 5);
    // 0.125 lies exactly between 0.12 and 0.13 and is exact in binary, so it shows how a writer
    // rounds to two decimals.
    mechanisms = {2.5, 0.0, 10.25, 0.125};
    fillPeriodList(4);
}

void FixtureSource::fillPeriodList(int n, std::initializer_list<int> emptyRows)
{
    QVector<reports::ListRow> rows;
    for (int i = 0; i < n; ++i) {
        // An empty slot still takes a position, so the list keeps n rows and later rows keep their
        // index. Positions outside 0 to n - 1 have no effect.
        if (std::find(emptyRows.begin(), emptyRows.end(), i) != emptyRows.end()) {
            rows.push_back({});
            continue;
        }
        // The day runs from 1 to 5 and starts again, which keeps the fixed leading zero right: i =
        // 6 gives 02.03.2021. The third value is left empty.
        rows.push_back({QStringLiteral("0%1.03.2021  12:00").arg(1 + i % 5),
                        {QStringLiteral("%1,0").arg(i), QStringLiteral("0,5"), QString(), QStringLiteral("1,0"),
                         QStringLiteral("%1,5").arg(i), QStringLiteral("Реж1 <Стоп>")}});
    }
    // Replaces the list stored by an earlier call, so a test can call this again after
    // construction.
    lists.insert(QStringLiteral("lvLasts"), rows);
}

void FixtureSource::fillCycleList(const QString& list, int n, std::initializer_list<int> emptyRows)
{
    QVector<reports::ListRow> rows;
    for (int i = 0; i < n; ++i) {
        if (std::find(emptyRows.begin(), emptyRows.end(), i) != emptyRows.end()) {
            rows.push_back({});
            continue;
        }
        // Days count down from 28 and wrap after 28 rows, while minutes count up and wrap after
        // 60: i = 0 gives "28.03.21  10:00", i = 1 gives "27.03.21  10:01". Rows 0, 3, 6 and so on
        // carry the stop state.
        rows.push_back({QStringLiteral("%1.03.21  10:%2").arg(28 - i % 28, 2, 10, QLatin1Char('0'))
                            .arg(i % 60, 2, 10, QLatin1Char('0')),
                        {QStringLiteral("25т"), QStringLiteral("%1,5т").arg(i), QStringLiteral("12,3м"),
                         QStringLiteral("45,5°"), QStringLiteral("-3,2°"),
                         i % 3 == 0 ? QStringLiteral("Реж1 Стоп") : QStringLiteral("Реж1")}});
    }
    lists.insert(list, rows);
}

QString FixtureSource::text(reports::Field field) const
{
    const QString control = reports::ComponentName(field);
    const auto it = texts.constFind(control);
    // Only a missing key throws. A key with a null string counts as an empty edit and is returned
    // as it is.
    if (it == texts.constEnd())
        throw reports::ReportError("В окне нет элемента \"" + control.toStdString() + "\" с текстом");
    return *it;
}

QDate FixtureSource::installationDate() const
{
    const QString control = QStringLiteral("eRegSetup");
    const auto it = dates.constFind(control);
    // An invalid QDate stored under the key is returned, not treated as missing.
    if (it == dates.constEnd())
        throw reports::ReportError("В окне нет поля даты \"" + control.toStdString() + "\"");
    return *it;
}

int FixtureSource::rowCount(reports::List list) const
{
    const QString name = reports::ComponentName(list);
    const auto it = lists.constFind(name);
    if (it == lists.constEnd())
        throw reports::ReportError("В окне нет списка \"" + name.toStdString() + "\"");
    // Counts the empty slots too, so indexes from 0 to the result less one are valid for row.
    return static_cast<int>(it->size());
}

reports::ListRow FixtureSource::row(reports::List list, int index) const
{
    const QString name = reports::ComponentName(list);
    const auto it = lists.constFind(name);
    // The end test must come first, because the size can only be read through a valid iterator.
    if (it == lists.constEnd() || index < 0 || index >= it->size())
        throw reports::ReportError("Список \"" + name.toStdString() + "\" не содержит строки " +
                                   std::to_string(index));
    return (*it)[index];
}

std::uint8_t FixtureSource::imageByte(std::size_t offset) const
{
    // The offset is unsigned, so the upper bound is the only one to check.
    if (offset >= image.size())
        throw reports::ReportError("Смещение вне образа регистратора");
    return image[offset];
}

double FixtureSource::mechanismHours(int mechanism) const
{
    if (mechanism < 1 || mechanism > 4)
        throw reports::ReportError("Нет механизма с номером " + std::to_string(mechanism));
    // Mechanisms are numbered from 1 and the array from 0: mechanism 4 reads element 3.
    return mechanisms[static_cast<std::size_t>(mechanism - 1)];
}

} // namespace reports_test
