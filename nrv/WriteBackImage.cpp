/*
 * Puts the chosen operations and their values into a recorder image, all or nothing.
 * BuildWriteBack copies the long-term and normalisation blocks out, edits the copies and stores
 * them back only when no step has failed. The helpers that turn texts into numbers throw
 * StepFailure, which BuildWriteBack catches and returns as a message. SetOperationFlag changes a
 * single bit outside a build; a build replaces the whole set of flags, so a bit added separately
 * has to come after it.
 */
#include "nrv/WriteBackImage.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Regional.h"
#include "platform/Text1251.h"
#include "records/TimeRecords.h"

namespace nrv
{

using namespace records;

namespace
{

constexpr std::size_t kLongTermOffset = TRecorderImage::blockOffset(kLongTermBlockNo);

// A failure of one step: its message ends the build.
struct StepFailure {
    QString message;
};

// With the default, an empty text leaves the field as it is, which in buildPassport means zeros.
// With false, the empty text is passed on to WriteFixedText too.
void writeText(std::uint8_t* field, std::size_t width, const QString& text, bool onlyWhenNotEmpty = true)
{
    if (onlyWhenNotEmpty && text.isEmpty())
        return;
    platform::WriteFixedText(field, width, text);
}

// Both limits belong to the range and fit into 16 bits, so the cast loses nothing. With 2000 to
// 2050, " 2024 " gives 2024 and "1999" throws the given message.
std::int16_t yearValue(const QString& text, int low, int high, const QString& message)
{
    int value = 0;
    if (!platform::TryStrToInt(text.trimmed(), value) || value < low || value > high)
        throw StepFailure{message};
    return static_cast<std::int16_t>(value);
}

std::int16_t normalisationValue(const QString& text)
{
    // A ConvertError is reported in its own words. A number like 40000 parses but does not fit 16
    // bits; that StepFailure is thrown inside the try and passes the handler, which takes only
    // ConvertError.
    try {
        const int value = platform::StrToInt(text);
        if (value < std::numeric_limits<std::int16_t>::min() ||
            value > std::numeric_limits<std::int16_t>::max())
            throw StepFailure{
                QStringLiteral("Значение нормировки %1 вне допустимых пределов (от -32768 до 32767)!")
                    .arg(text.trimmed())};
        return static_cast<std::int16_t>(value);
    } catch (const platform::ConvertError& e) {
        throw StepFailure{QString::fromStdString(e.what())};
    }
}

TIdentBlock buildPassport(const PassportTexts& p, bool fileVariant)
{
    // The record starts from zeros and not from the stored passport, so a text left empty does not
    // keep the old one.
    TIdentBlock b;
    std::memset(&b, 0, sizeof b);
    const auto text = [&](const QString& t) { return fileVariant ? t : t.trimmed(); };
    writeText(b.RegType, sizeof b.RegType, text(p.regType));
    writeText(b.RegNum, sizeof b.RegNum, text(p.regNum));
    writeText(b.RegProd, sizeof b.RegProd, text(p.regProd));
    b.RegSetup = DateToDayNumber(p.regSetup);
    b.OTK_Setup = DateToDayNumber(p.otkSetup);
    if (!fileVariant) {
        writeText(b.FIO_Naladchika, sizeof b.FIO_Naladchika, p.installerName.trimmed(), false);
        writeText(b.MestoRaboty, sizeof b.MestoRaboty, p.installerWork.trimmed(), false);
        writeText(b.Nomer_Ydostovereniya, sizeof b.Nomer_Ydostovereniya, p.installerCertificate.trimmed(),
                  false);
        writeText(b.SrokDeistviya, sizeof b.SrokDeistviya, p.installerValidity.trimmed(), false);
    }
    b.RegYear = yearValue(p.regYear, 2000, 2050, kRecorderYearMessage);
    writeText(b.RegSetupName, sizeof b.RegSetupName, text(p.regSetupName));
    writeText(b.Marka, sizeof b.Marka, text(p.marka));
    writeText(b.Number, sizeof b.Number, text(p.number));
    b.Year = yearValue(p.year, 1900, 2050, kCraneYearMessage);
    writeText(b.Prod, sizeof b.Prod, text(p.prod));
    writeText(b.Owner, sizeof b.Owner, text(p.owner));
    // An unedited service life goes back as it was read: its edit shows one decimal only.
    double srok = 0;
    // The limits are checked before the cast, because converting a double beyond the float range
    // is undefined: 1e39 is finite but above the float maximum of about 3.4e38, so it is refused.
    if (p.srokStored)
        b.Srok = *p.srokStored;
    else if (!platform::TryStrToFloat(p.srok.trimmed(), srok) || !std::isfinite(srok) ||
             std::fabs(srok) > std::numeric_limits<float>::max())
        throw StepFailure{kServiceLifeMessage};
    else
        b.Srok = static_cast<float>(srok);
    writeText(b.Group, sizeof b.Group, text(p.group));
    writeText(b.GroupL, sizeof b.GroupL, text(p.groupL));
    writeText(b.GroupM, sizeof b.GroupM, text(p.groupM));
    writeText(b.Enter, sizeof b.Enter, text(p.enter));
    return b;
}

} // namespace

std::uint8_t OperationFlags(const TRecorderImage& image)
{
    return image.longTermBlock().Operations;
}

void SetOperationFlag(TRecorderImage& image, std::uint8_t bit, bool on)
{
    // The block is a copy, so it has to be stored back after the change. Flags 5 with bit 4
    // switched off give 1; the other bits keep their values.
    TLongTermBlock block = image.longTermBlock();
    const std::uint8_t flags = on ? (block.Operations | bit) : (block.Operations & ~bit);
    block.SetOperations(static_cast<std::uint8_t>(flags));
    image.setLongTermBlock(block);
}

QString PresetAccessCode(const QString& prefix, const QString& serial, const QString& suffix)
{
    return prefix + serial + suffix;
}

std::optional<QString> BuildWriteBack(TRecorderImage& image, const WriteBackRequest& r)
{
    TLongTermBlock longTerm = image.longTermBlock();
    TNormalisationBlock normalisation = image.normalisation();
    std::optional<TIdentBlock> passport;
    // Starts at zero, not from the image: an operation that the request does not name loses its
    // bit.
    std::uint8_t flags = 0;
    try {
        if (r.setClock) {
            // Seconds are dropped: 14:35:50 goes out as 14:35:00. An invalid date or time and a
            // moment for which FromDateTime gives nothing end with the same message.
            const auto time =
                r.clockDate.isValid() && r.clockTime.isValid()
                    ? TRPTime::FromDateTime(r.clockDate, QTime(r.clockTime.hour(), r.clockTime.minute()))
                    : std::nullopt;
            if (!time)
                throw StepFailure{kClockBlockMessage};
            // Zeroed before SetName, so that nothing of a longer earlier name can remain behind a
            // shorter one.
            std::memset(longTerm.ClockSet.Name, 0, sizeof longTerm.ClockSet.Name);
            longTerm.ClockSet.SetName(r.operatorName);
            longTerm.ClockSet.Time = *time;
            flags |= kOperationClock;
        }
        if (r.passport) {
            std::memset(longTerm.PassportChange.Name, 0, sizeof longTerm.PassportChange.Name);
            longTerm.PassportChange.SetName(r.operatorName);
            flags |= kOperationPassport;
            passport = buildPassport(r.passportTexts, r.fileVariant);
        }
        if (r.normalisation) {
            // The whole block starts from zero, so sensors beyond the count go out as zeros.
            // Without this operation the stored values stay.
            std::memset(&normalisation, 0, sizeof normalisation);
            std::memset(longTerm.NormalisationChange.Name, 0, sizeof longTerm.NormalisationChange.Name);
            longTerm.NormalisationChange.SetName(r.operatorName);
            // The clamp keeps 4 * m + s within the 16 items. With two sensors, mode 1 reads items
            // 4 and 5 and passes over 6 and 7.
            const int sensors = std::clamp(r.sensorCount, 0, 4);
            for (int m = 0; m < 4; ++m) {
                for (int s = 0; s < sensors; ++s) {
                    const auto& [zero, nominal] = r.calibration[static_cast<std::size_t>(4 * m + s)];
                    normalisation.Modes[m].Zero[s] = normalisationValue(zero);
                    normalisation.Modes[m].Nominal[s] = normalisationValue(nominal);
                }
            }
            flags |= kOperationNormalisation;
        }
    } catch (const StepFailure& failure) {
        // Only local copies were touched so far, so the image is still unchanged.
        return failure.message;
    }
    if (r.erase)
        flags |= kOperationErase;
    if (r.program) {
        // The program operation records just the operator's name and its bit; no parameter values
        // are changed here.
        std::memset(longTerm.ProgramChange.Name, 0, sizeof longTerm.ProgramChange.Name);
        longTerm.ProgramChange.SetName(r.operatorName);
        flags |= kOperationProgram;
    }
    // Version, access code and flags are set for every successful build, even with no operation
    // chosen, so the normalisation block is stored each time.
    normalisation.SetCurrentDataVersion();
    longTerm.SetAccessCode(r.accessCode);
    longTerm.SetOperations(flags);

    // Everything is checked: the image takes the edits.
    image.setNormalisation(normalisation);
    // Without the passport operation the identification record stays as it is in the image.
    if (passport)
        image.setIdentBlock(*passport);
    image.setLongTermBlock(longTerm);
    return std::nullopt;
}

} // namespace nrv
