#include "testsupport/VariedRecorderImage.h"

#include <cstring>

#include "platform/Text1251.h"

namespace testsupport
{

namespace
{

// A text of exactly n characters (it fills its field, no terminator). It neither starts nor ends with a
// blank: the viewer's write to the reader drops blanks around the passport's texts.
QByteArray fullWidth(const QString& text, int n)
{
    QString t = text;
    while (t.size() < n)
        t += text;
    t = t.left(n);
    if (t.front() == QLatin1Char(' '))
        t.front() = QLatin1Char('-');
    if (t.back() == QLatin1Char(' '))
        t.back() = QLatin1Char('.');
    return platform::ToCp1251(t);
}

void putBytes(records::TRecorderImage& image, std::size_t offset, const QByteArray& bytes)
{
    std::memcpy(image.data() + offset, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Bytes no record gives a meaning, filled with a pattern that is neither zero nor a repeated byte.
void fillPattern(records::TRecorderImage& image, std::size_t from, std::size_t to, int seed)
{
    for (std::size_t i = from; i < to; ++i)
        image.data()[i] = static_cast<std::uint8_t>((i * 37 + static_cast<std::size_t>(seed)) & 0xFF);
}

void putNormalisations(records::TRecorderImage& image, VariedImageFor program)
{
    // Zeros and nominals of every mode and sensor, negatives among them.
    for (int m = 0; m < 4; ++m)
        for (int s = 0; s < 4; ++s) {
            image.put<std::int16_t>(16 * m + 2 * s, static_cast<std::int16_t>(-1234 + 977 * m - 131 * s));
            image.put<std::int16_t>(16 * m + 8 + 2 * s,
                                    static_cast<std::int16_t>(20011 + 1213 * m + 457 * s));
        }
    for (int s = 0; s < 4; ++s)
        image.put<std::uint16_t>(64 + 2 * s, static_cast<std::uint16_t>(40961 + 1111 * s));
    // The configurator stamps the data version on every write of the block; the viewer takes no image of
    // another version at all.
    if (program == VariedImageFor::Configurator) {
        image.put<std::uint8_t>(72, 9);
        image.put<std::uint8_t>(73, 8);
        image.put<std::uint8_t>(74, 7);
    }
    fillPattern(image, 75, 256, 1);
}

void putModeRecord(records::TRecorderImage& image)
{
    const std::size_t m1 = 256;
    image.put<std::uint8_t>(m1 + 0, 5); // an equipment item beyond the list
    image.put<std::int8_t>(m1 + 1, 1);
    image.put<float>(m1 + 2, 123.457f);
    image.put<float>(m1 + 6, 0.987654f);
    // Thresholds beyond the spins' ranges on both sides.
    const std::int8_t thresholds[11] = {97, 112, 121, 88, 79, 118, -13, 7, 4, -9, 11};
    for (int k = 0; k < 11; ++k)
        image.put<std::int8_t>(m1 + 10 + static_cast<std::size_t>(k), thresholds[k]);
    image.put<std::uint8_t>(m1 + 21, 0x97); // configured, tenzo axis down, both functions on, sound on
    image.put<std::uint8_t>(m1 + 22, 0xDB); // reserved bits set, bit 0 set, bit 5 clear
    image.put<float>(m1 + 23, 152.347f);
    image.put<float>(m1 + 27, -3.14159f);
    image.put<float>(m1 + 31, 0.0123457f);
    for (int k = 0; k < 6; ++k)
        image.put<float>(m1 + 35 + 4 * static_cast<std::size_t>(k), -0.0123457f * static_cast<float>(k + 1));
    const float geometry[10] = {23.4567f, 6.78901f,  1.23457f,  -0.345679f, 0.456789f,
                                2.46802f, -1.35791f, 0.975318f, 3.45679f,   104.321f};
    for (int k = 0; k < 10; ++k)
        image.put<float>(m1 + 59 + 4 * static_cast<std::size_t>(k), geometry[k]);
    image.put<std::uint8_t>(m1 + 99, 0xA5);
    image.put<std::uint8_t>(m1 + 100, 0x5A);
    for (int r = 0; r < 16; ++r) {
        image.put<float>(m1 + 101 + 8 * static_cast<std::size_t>(r),
                         2.34567f + 1.23457f * static_cast<float>(r));
        image.put<float>(m1 + 105 + 8 * static_cast<std::size_t>(r),
                         150.123f - 7.65432f * static_cast<float>(r));
    }
    fillPattern(image, m1 + 229, m1 + 249, 2);
    image.put<float>(m1 + 249, 0.000123457f);
    fillPattern(image, m1 + 253, m1 + 256, 3);
}

void putGlobalSettings(records::TRecorderImage& image)
{
    const std::size_t g = 1280;
    image.put<std::uint16_t>(g + 0, 3); // below every poll-interval spin
    image.put<std::uint8_t>(g + 2, 0xA5);
    image.put<std::uint8_t>(g + 3, 0xDF); // every switch but the hidden access point, reserved bits set
    for (int m = 0; m < 4; ++m) {
        image.put<float>(g + 4 + 4 * static_cast<std::size_t>(m), 12.3457f * static_cast<float>(m + 1));
        image.put<float>(g + 20 + 4 * static_cast<std::size_t>(m), 101.234f + static_cast<float>(m));
        image.put<std::uint8_t>(g + 36 + static_cast<std::size_t>(m), static_cast<std::uint8_t>(0x13 + m));
        putBytes(image, g + 41 + 8 * static_cast<std::size_t>(m),
                 fullWidth(QStringLiteral("Мех-%1ЛК").arg(m + 5), 8));
    }
    image.put<std::uint8_t>(g + 40, 0); // preliminary stop below 1 s
    image.put<std::uint8_t>(g + 73, 23);
    image.put<std::uint8_t>(g + 74, 1);
    image.put<std::uint8_t>(g + 75, 0x09);
    image.put<std::uint8_t>(g + 76, 201);
    image.put<std::uint8_t>(g + 77, 0);    // primary filter below 1
    image.put<std::uint8_t>(g + 78, 200);  // secondary filter above the configurator's 128
    image.put<std::uint8_t>(g + 79, 51);   // 5,100 ms, above 5,000
    image.put<std::uint8_t>(g + 80, 7);    // a protocol beyond the list
    image.put<std::uint8_t>(g + 81, 255);  // address above 254
    image.put<std::uint8_t>(g + 82, 0x07); // on, two speed bits (4800 and 9600)
    image.put<std::uint8_t>(g + 83, 0);    // 0 ms, below 100
    image.put<std::uint8_t>(g + 84, 2);
    image.put<std::uint8_t>(g + 85, 0);    // address below 1
    image.put<std::uint8_t>(g + 86, 0x40); // off, speed bit 6 (230400; beyond the viewer's list)
    // Every function once on the shown inputs (an apply leaves a function held twice to the lower input
    // only); the never-shown inputs 5 to 8 hold no function and negative bytes, the external unit's inputs
    // numbers beyond the list.
    const std::uint8_t inputs[16] = {4, 3, 1, 2, 0, 0xF0, 0, 0x80, 5, 6, 7, 9, 17, 33, 65, 127};
    for (int k = 0; k < 16; ++k)
        image.put<std::uint8_t>(g + 87 + static_cast<std::size_t>(k), inputs[k]);
    // Outputs: one bit each on the shown rows. The rows whose outputs a pick takes away (out8 to out11 in
    // the configurator, out9 to out12 in the viewer) hold none of the outputs the tables' rows pick but
    // Out 4 on out11; the last hidden rows hold every bit, two bits and none.
    const std::uint8_t outputs[15] = {0x04, 0x01, 0x80, 0x02, 0x10, 0x20, 0x40, 0x08,
                                      0x02, 0x04, 0x08, 0x10, 0xFF, 0x30, 0x00};
    for (int k = 0; k < 15; ++k)
        image.put<std::uint8_t>(g + 103 + static_cast<std::size_t>(k), outputs[k]);
    fillPattern(image, g + 118, g + 256, 4);
}

void putIdentification(records::TRecorderImage& image, VariedImageFor program)
{
    // Texts at full width; the commissioning text keeps bytes after its terminator.
    const std::size_t id = 1536;
    putBytes(image, id + 0, fullWidth(QStringLiteral("РП-4.750М/02 исп.Б партия 17 "), 31) + "Z");
    putBytes(image, id + 32, fullWidth(QStringLiteral("НРВ-1999-0000123"), 16));
    image.put<std::int16_t>(id + 48, 2049);
    putBytes(image, id + 50, fullWidth(QStringLiteral("ООО «Завод приборов безопасности», г. Ижевск; "), 50));
    // The configurator's adjuster group is open only on a device without an installation day.
    if (program == VariedImageFor::Configurator)
        image.put<std::int32_t>(id + 100, 0);
    putBytes(image, id + 104, fullWidth(QStringLiteral("Участок монтажа и наладки №12, г. Пермь; "), 50));
    putBytes(image, id + 154, fullWidth(QStringLiteral("Кран автомобильный КС-45717К-1Р "), 32));
    putBytes(image, id + 186, fullWidth(QStringLiteral("ЗАВ-998877665544"), 16));
    image.put<std::int16_t>(id + 202, 1911);
    putBytes(image, id + 204, fullWidth(QStringLiteral("АО «Галичский автокрановый завод», г. Галич; "), 50));
    putBytes(image, id + 254,
             fullWidth(QStringLiteral("ООО «СтройМонтажТрест-7», г. Нижний Новгород; "), 50));
    putBytes(image, id + 304, fullWidth(QStringLiteral("Б7"), 2));
    image.put<std::int8_t>(id + 306, 23);
    putBytes(image, id + 307,
             platform::ToCp1251(QStringLiteral("май 2010")) + QByteArray(1, '\0') +
                 platform::ToCp1251(QStringLiteral("осталось")).left(11));
    if (program == VariedImageFor::Configurator)
        image.put<std::int32_t>(id + 327, 40000);
    putBytes(image, id + 331, fullWidth(QStringLiteral("Константинопольский Вл. Алекс. "), 32));
    putBytes(image, id + 363, fullWidth(QStringLiteral("ООО «Кранналадка-Сервис Плюс» "), 32));
    putBytes(image, id + 395, fullWidth(QStringLiteral("№ 004512 от 12.11.2019, г. Екатеринбург, РТН "), 45));
    putBytes(image, id + 440, fullWidth(QStringLiteral("до 12.11.2029 г. продлено "), 28));
    image.put<float>(id + 468, 12.3457f);
    putBytes(image, id + 472, fullWidth(QStringLiteral("A6B5C4D3E"), 9));
    putBytes(image, id + 481, fullWidth(QStringLiteral("M1M2M3M4X"), 9));
    fillPattern(image, id + 490, id + 512, 5);
}

// Lines joined by CR LF, but one line ends in a lone LF and the text in a CR; after the terminator the
// area keeps bytes of an older text.
void putLimiterText(records::TRecorderImage& image)
{
    QByteArray text;
    for (int line = 1; text.size() < kVariedLimiterTextEnd; ++line) {
        if (!text.isEmpty())
            text += line == 4 ? "\n" : "\r\n";
        text += platform::ToCp1251(QStringLiteral("Строка %1: ограничитель ZRT-4.750 зав. № %2, проверено.")
                                       .arg(line)
                                       .arg(4100 + line));
    }
    text = text.left(kVariedLimiterTextEnd - 1) + "\r";
    QByteArray area = text + QByteArray(1, '\0');
    while (area.size() < static_cast<qsizetype>(records::kLimiterTextSize))
        area += "old text ";
    putBytes(image, records::kLimiterTextOffset,
             area.left(static_cast<qsizetype>(records::kLimiterTextSize)));
}

} // namespace

records::TRecorderImage VariedRecorderImage(records::TRecorderImage image, VariedImageFor program)
{
    putNormalisations(image, program);
    putModeRecord(image);
    putGlobalSettings(image);
    putIdentification(image, program);
    // No operation marked, so that every write of the viewer starts from no box checked.
    image.put<std::uint8_t>(2048 + 173, 0);
    image.put<std::uint8_t>(2048 + 174, 0);
    putLimiterText(image);
    return image;
}

} // namespace testsupport
