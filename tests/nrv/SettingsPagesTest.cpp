/*
 * Drives the viewer's settings pages, log sheet, date rules and normalisation dialog against a
 * recorder image and checks both the texts shown and the bytes stored. A typical test puts a
 * prepared record into the document's image, has the page refill its controls from it, edits a
 * control, applies, and compares the image with the expected bytes. Applying changes the
 * document's image; the reader's copy is checked only after writeToReader(). Message boxes and
 * dialogs are answered through the fixture's prompts and modal hook, so an expected message has to
 * be queued before the call that raises it.
 */
#include "ReaderFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <cstring>

#include "nrv/ExtendedPage.h"
#include "nrv/InstallerDialog.h"
#include "nrv/MainPage.h"
#include "nrv/ModesPage.h"
#include "nrv/NormalisationCorrectionDialog.h"
#include "nrv/ServicePage.h"
#include "nrv/SettingsSheets.h"
#include "nrv/WriteBack.h"
#include "platform/AccessSettings.h"
#include "platform/IniFile.h"
#include "records/TimeRecords.h"
#include "windows/ModePage.h"
#include "windows/StoredValueField.h"

using namespace nrv;
using nrvtest::ReaderFixture;

namespace
{

// Byte position of the first mode record in the recorder image. Tests compare the 256 bytes from
// here, so a change to a field that no control shows is noticed as well.
constexpr std::size_t kModeOffset = 256;
// Byte position of the global settings record. The "Дополнительно" sheet and the port sheet both
// write into these 256 bytes.
constexpr std::size_t kSettingsOffset = 1280;

// Returns a deep copy, because QByteArray copies the range it is given. A snapshot taken before an
// apply therefore keeps the old bytes while the image changes. The range from offset to offset + n
// must lie inside the image, as nothing here checks it.
QByteArray bytesAt(const records::TRecorderImage& image, std::size_t offset, int n)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()) + offset, n);
}

// A first mode record whose every value reads back from its text unchanged.
records::TModeRecord RoundModeRecord()
{
    // Value initialisation zeroes the fields not set below, so two calls give the same record and
    // tests can change single fields without leftovers.
    records::TModeRecord r{};
    r.Equipment = 1;
    r.RelayCnt = 1;
    // The fractions in this record are sums of powers of two, such as 12.5, 0.75 and -0.125. They
    // have short decimal texts and exact float values, so a trip through an edit control can
    // return the same four bytes.
    r.SumGruz = 12.5f;
    r.CoefMode = 1.25f;
    const int thresholds[11] = {90, 110, 120, 90, 90, 30, -4, 6, 5, -4, 5};
    for (int i = 0; i < 11; ++i)
        r.SetThreshold(i, thresholds[i]);
    r.FlagsA = records::kModeSound;
    r.FlagsB = 0;
    r.KGMa = 2.5f;
    r.KGMb = 0.5f;
    r.KGMc = -0.125f;
    // A single non-zero correction. If an apply recomputed the table although the axis was not
    // edited, this -0.5 would be replaced and the byte comparison would fail.
    r.DeltaL[1] = -0.5f;
    r.DlinaStr = 22.5f;
    r.DlinaRukoyati = 3.25f;
    r.AxisOffset = 1.5f;
    r.AxisHight = 2.0f;
    r.AxisKruk = 0.75f;
    r.PopravkaDY1 = 0.5f;
    r.PopravkaDY2 = -1.5f;
    r.PopravkaKren = 0.25f;
    r.Lmin = 3.5f;
    r.Lmax = 21.0f;
    // Gives reaches 4, 6, 8, 10, 12 with loads 10, 9, 8, 7, 6, so the points of the curve differ
    // from each other and a swapped row shows.
    for (int z = 0; z < 5; ++z) {
        r.Vylet[z].Reach = 4.0f + 2.0f * static_cast<float>(z);
        r.Vylet[z].Load = 10.0f - static_cast<float>(z);
    }
    r.Tenzo = 100.0f;
    // Marks in the reserved areas. A page that rebuilt the record from its controls instead of
    // changing the stored one would lose them, and the byte comparison would tell.
    r.Reserved99[0] = 0x5A;
    r.Reserved229[3] = 0xA5;
    r.Reserved253[2] = 0x33;
    return r;
}

// Global settings whose every value lies within its control's range.
records::TGlobalSettings InRangeSettings()
{
    records::TGlobalSettings g{};
    g.Interval_Oprosa = 250;
    g.ControlA = 0x13;
    // Read as a signed byte, 200 would come out as -56, so the value shows whether the sheet
    // treats the field as unsigned.
    g.PredvarTime = 200; // above 127: unsigned
    g.FirstFiltr = 8;
    g.SecondFiltr = 32;
    // Stored in hundreds of the unit the spin box shows: 7 appears as 700. With the spin limited
    // to 100 to 5000, the stored values it can show run from 1 to 50.
    g.COMInterval = 7;
    g.COMProtokol = 2;
    g.COMAddr = 17;
    g.COMFlags = 0x01 | 0x08; // on, 19200
    g.LINInterval = 50;
    g.LINProtokol = 0;
    g.LINAddr = 254;
    g.LINFlags = 0x20; // off, 115200
    // The functions in use, 4, 3, 1 and 2, appear once each. Applying the port sheet resets
    // repeated functions, so a duplicate here would break the tests that expect unchanged bytes.
    const std::int8_t in[16] = {4, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    std::memcpy(g.In, in, sizeof in);
    // One bit per output, as the sheet can show a single choice per row. Bits repeat after eight
    // rows (k = 8 gives 0x01 again), but the four rows k = 8 to 11, which may not share an output,
    // get bits 0 to 3 and stay distinct.
    for (int k = 0; k < 15; ++k)
        g.Out[k] = static_cast<std::uint8_t>(1u << (k % 8));
    g.Reserved118[5] = 0x77;
    return g;
}

// Adds to the reader fixture a loaded recorder with the parameter pages opened for editing,
// answers for two more dialogs, and helpers that place a record and refill the pages from it. Each
// test gets its own instance, so counters and callbacks start afresh.
class SettingsPagesTest : public ReaderFixture
{
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        // A fatal assertion in the base SetUp() leaves only that function. Without this check the
        // code below would go on with a fixture that is half built.
        if (HasFatalFailure())
            return;
        // Set after the base SetUp() so that this handler is the one in force. It takes the two
        // dialogs these tests steer and passes the others on to answerModal().
        platform::SetModalHook([this](QDialog* d) { return answerOwnModal(d); });
        loadThroughReader();
        viewer().servicePage->programParametersCheck->setChecked(true); // opens the mode page and "Дополнительно"
        reader->clearLog();
    }

    // Stands in for running a dialog modally and returns the result the caller would have got.
    // Type checks pick the case, and the dialogs not recognised here go to the base fixture.
    int answerOwnModal(QDialog* d)
    {
        if (auto* correction = qobject_cast<NormalisationCorrectionDialog*>(d)) {
            // The dialog is shown without a modal loop, and the test's callback works on it
            // directly. The callback has finished before the result is read, so it has to click a
            // button itself if the dialog is to end as accepted.
            correction->show();
            if (correct)
                correct(*correction);
            // Without a callback nobody touches the dialog, and a new QDialog reports 0, which
            // equals Rejected.
            const int result = correction->result();
            correction->hide();
            return result;
        }
        if (qobject_cast<InstallerDialog*>(d)) {
            ++installerQuestions;
            return installerAnswer;
        }
        return answerModal(d);
    }

    windows::ModePage& modes() { return *viewer().modesPage->modeSettings; }
    ProgramSettingsSheet& extra() { return *viewer().servicePage->programSettings; }
    PortConfigurationSheet& ports() { return *viewer().extendedPage->portConfiguration; }

    // Changing the image does not by itself refresh the controls. The page is refilled right
    // after, otherwise an apply would put the earlier control texts over the new record.
    void putModeRecord(const records::TModeRecord& r)
    {
        viewer().document().image.setModeRecord(0, r);
        viewer().modesPage->showModesPage();
    }
    // For applies that should succeed. The OK answer is queued first because the confirmation
    // appears inside applyModesPage(). Tests of refused input call applyModesPage() directly with
    // their own expected message.
    bool applyModes()
    {
        prompts.answerBox(platform::MsgResult::Ok);
        return viewer().modesPage->applyModesPage();
    }
    // Refills both sheets, since they edit the same record: a sheet left with older values would
    // write them back at its next apply.
    void putSettings(const records::TGlobalSettings& g)
    {
        viewer().document().image.setGlobalSettings(g);
        extra().show();
        ports().show();
    }

    // Steps a test performs on the correction dialog. It runs inside the modal hook, during the
    // call that opens the dialog, so it may capture locals of the test by reference.
    std::function<void(NormalisationCorrectionDialog&)> correct;
    // Result given for the installer dialog. The default refuses, so a test that wants the date
    // accepted has to say so.
    int installerAnswer = QDialog::Rejected;
    // Counts how often the installer dialog was opened, which lets a test show that a date was
    // turned down before any question.
    int installerQuestions = 0;
};

// ---- Mode page ----------------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, AnUnchangedModePageChangesOnlyTheDeviceTypeAndTheApplyBits)
{
    // The equipment values reach from 0 to 200 and the flag bytes mix set and clear bits, so both
    // the forced bits and the kept ones are exercised.
    const struct {
        std::uint8_t equipment, flagsA, flagsB;
    } cases[] = {{1, 0x00, 0x00}, {0, 0x10, 0x01}, {5, 0xFF, 0xFF}, {8, 0x17, 0xFC}, {200, 0x80, 0x03}};
    for (const auto& c : cases) {
        records::TModeRecord r = RoundModeRecord();
        r.Equipment = c.equipment;
        r.FlagsA = c.flagsA;
        r.FlagsB = c.flagsB;
        putModeRecord(r);
        EXPECT_EQ(modes().equipmentCombo->currentText(), QStringLiteral("1 - Крюк"));
        const QByteArray before = bytesAt(viewer().document().image, kModeOffset, 256);
        ASSERT_TRUE(applyModes());
        const QByteArray after = bytesAt(viewer().document().image, kModeOffset, 256);
        // Starts from the stored bytes and changes three of them, so a difference in the other 253
        // fails the test.
        QByteArray expected = before;
        expected[0] = 1;
        // An apply sets the bits of 0xE8 and keeps the rest: 0x10 becomes 0xF8, 0x17 becomes 0xFF
        // and 0x80 becomes 0xE8. In the next byte only bit 0 is cleared, so 0x03 becomes 0x02 and
        // 0xFC stays.
        expected[21] = static_cast<char>(c.flagsA | 0xE8);
        expected[22] = static_cast<char>(c.flagsB & 0xFE);
        EXPECT_EQ(after.toHex(' '), expected.toHex(' ')) << "equipment " << int(c.equipment);
    }
    EXPECT_EQ(prompts.records().back().text, QStringLiteral("Режим сконфигурирован!"));
}

// The coefficient edit accepts a text, yet the stored 1.25 survives the apply, while both sensor
// corrections typed beside it are stored. The numbers have exact float values, so plain equality
// is enough.
TEST_F(SettingsPagesTest, TheModeCoefficientIsNeverWrittenAndTheSensorCorrectionsAre)
{
    putModeRecord(RoundModeRecord());
    modes().modeCoefficientEdit->setText(QStringLiteral("9,5"));
    modes().correctionDY1Edit->setText(QStringLiteral("1,75"));
    modes().correctionDY2Edit->setText(QStringLiteral("-2,5"));
    ASSERT_TRUE(applyModes());
    const records::TModeRecord r = viewer().document().image.modeRecord(0);
    EXPECT_EQ(r.CoefMode, 1.25f);
    EXPECT_EQ(r.PopravkaDY1, 1.75f);
    EXPECT_EQ(r.PopravkaDY2, -2.5f);
}

// Editing the axis enables the boom correction button, which marks the table as out of date. The
// apply then recomputes the six corrections, shows and stores them, and disables the button again.
TEST_F(SettingsPagesTest, AnEditedAxisOffsetRecomputesTheReachCorrections)
{
    putModeRecord(RoundModeRecord());
    EXPECT_FALSE(modes().boomCorrectionButton->isEnabled());
    // With offset 1 and height 0 the correction shrinks to cos(angle) - 1, which can be checked by
    // hand. Rows are 3 degrees apart: the last one, at 15 degrees, gives 0.96593 - 1 = -0.03407.
    modes().axisOffsetEdit->setText(QStringLiteral("1"));
    modes().axisHeightEdit->setText(QStringLiteral("0"));
    EXPECT_TRUE(modes().boomCorrectionButton->isEnabled());
    ASSERT_TRUE(applyModes());
    EXPECT_FALSE(modes().boomCorrectionButton->isEnabled());
    const QString texts[6] = {QStringLiteral("0,0"),      QStringLiteral("-0,00137"),
                              QStringLiteral("-0,00548"), QStringLiteral("-0,01231"),
                              QStringLiteral("-0,02185"), QStringLiteral("-0,03407")};
    const records::TModeRecord r = viewer().document().image.modeRecord(0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(modes().deltaTable->item(i + 1, 1)->text(), texts[i]) << i;
        // The tolerance is half a unit of the fifth decimal, because the stored value agrees with
        // the rounded text rather than with the full cosine. At 6 degrees the exact value is about
        // -0.005478 and the text says -0,00548.
        EXPECT_NEAR(r.DeltaL[i], std::cos(3 * i * M_PI / 180) - 1, 5e-6) << i;
    }
}

// A text that is no number in the offset, or an empty reach limit, makes the apply show a message
// and return false.
TEST_F(SettingsPagesTest, ABadOffsetOrLimitStoresNothing)
{
    putModeRecord(RoundModeRecord());
    const QByteArray before = bytesAt(viewer().document().image, kModeOffset, 256);
    modes().axisOffsetEdit->setText(QStringLiteral("x"));
    prompts.expectMessage(QStringLiteral("Смещение оси задано неверно"));
    EXPECT_FALSE(viewer().modesPage->applyModesPage());
    // The refused apply did not recompute the corrections, so the button still shows that this is
    // pending.
    EXPECT_TRUE(modes().boomCorrectionButton->isEnabled());
    // Refills the controls with good values, so that in the second attempt the empty maximum reach
    // is the only thing wrong.
    putModeRecord(RoundModeRecord());
    modes().maxReachEdit->clear();
    prompts.expectMessage();
    EXPECT_FALSE(viewer().modesPage->applyModesPage());
    EXPECT_EQ(bytesAt(viewer().document().image, kModeOffset, 256), before);
}

TEST_F(SettingsPagesTest, AltWithTheLeftButtonOpensThePageForEditing)
{
    // The shortcut needs the left button with Alt and no other modifier, and what it opens depends
    // on the current tab: page 4 opens the program parameters, page 0 the identification, and page
    // 3 nothing.
    const struct {
        int page;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        bool program, identification;
    } cases[] = {
        {4, Qt::LeftButton, Qt::AltModifier, true, false},
        {0, Qt::LeftButton, Qt::AltModifier, false, true},
        {4, Qt::LeftButton, Qt::AltModifier | Qt::ShiftModifier, false, false},
        {4, Qt::LeftButton, Qt::AltModifier | Qt::ControlModifier, false, false},
        {4, Qt::RightButton, Qt::AltModifier, false, false},
        {4, Qt::LeftButton, Qt::NoModifier, false, false},
        {3, Qt::LeftButton, Qt::AltModifier, false, false},
    };
    for (const auto& c : cases) {
        // Both boxes are cleared before each case, otherwise a box checked by an earlier case
        // would pass for an effect of this one. The tab is chosen before the shortcut because the
        // shortcut acts on the current page.
        viewer().servicePage->programParametersCheck->setChecked(false);
        viewer().servicePage->editIdentificationCheck->setChecked(false);
        viewer().pageControl->setCurrentIndex(c.page);
        viewer().takeEditingShortcut(c.buttons, c.modifiers);
        EXPECT_EQ(viewer().servicePage->programParametersCheck->isChecked(), c.program) << c.page;
        EXPECT_EQ(viewer().servicePage->editIdentificationCheck->isChecked(), c.identification) << c.page;
    }
    // Already checked: it stays checked and the panels stay open.
    viewer().pageControl->setCurrentIndex(4);
    viewer().servicePage->programParametersCheck->setChecked(true);
    viewer().takeEditingShortcut(Qt::LeftButton, Qt::AltModifier);
    EXPECT_TRUE(viewer().servicePage->programParametersCheck->isChecked());
    EXPECT_TRUE(modes().leftPanel->isEnabled());
    EXPECT_TRUE(modes().rightPanel->isEnabled());
    EXPECT_TRUE(viewer().servicePage->serviceExtraSheet->isEnabled());
}

TEST_F(SettingsPagesTest, TheModePageIsFilledWhenItsTabIsShown)
{
    records::TModeRecord r = RoundModeRecord();
    r.SumGruz = 40.0f;
    // Only the image is changed here, without showModesPage(), so the texts checked below can come
    // only from the switch to the tab.
    viewer().document().image.setModeRecord(0, r);
    viewer().pageControl->setCurrentWidget(viewer().modesPage);
    EXPECT_EQ(modes().capacityEdit->text(), QStringLiteral("40,0"));
    EXPECT_EQ(modes().loadTable->item(2, 1)->text(), QStringLiteral("6,0"));
}

// A recorder read through the reader fills the mode page as a file's does, before any visit (the
// protocols take the crane's capacity from it): the load curve's coefficients included.
TEST_F(SettingsPagesTest, TheModePageShowsTheRecorderReadThroughTheReader)
{
    // The first pass checks the page without opening it, the second after opening its tab. Most
    // values differ between the passes, so texts left over from the first cannot satisfy the
    // second.
    for (const bool visit : {false, true}) {
        records::TRecorderImage other = image;
        records::TModeRecord m = other.modeRecord(0);
        m.KGMa = visit ? 41.5f : 37.25f;
        m.KGMb = -0.625f;
        m.KGMc = visit ? 0.0625f : 0.125f;
        m.SumGruz = visit ? 16.5f : 12.5f;
        other.setModeRecord(0, m);
        reader->setImage(other);
        loadThroughReader();
        if (visit)
            viewer().pageControl->setCurrentWidget(viewer().modesPage);
        // The pattern shows at least one and at most four decimals, so 0.0625 keeps all its digits
        // and 0.125 gets no padding.
        EXPECT_EQ(modes().coefficientAEdit->text(), windows::StoredFloatText(m.KGMa, QStringLiteral("0.0###")));
        EXPECT_EQ(modes().coefficientBEdit->text(), QStringLiteral("-0,625"));
        EXPECT_EQ(modes().coefficientCEdit->text(), windows::StoredFloatText(m.KGMc, QStringLiteral("0.0###")));
        EXPECT_EQ(modes().capacityEdit->text(), windows::StoredFloatText(m.SumGruz, QStringLiteral("0.0")));
        // Leaves the mode page, so that no later step starts with its tab already open.
        viewer().pageControl->setCurrentWidget(viewer().mainPage);
    }
}

// ---- Sheet "Дополнительно" ------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, UnchangedSettingsWithinTheirRangesComeBackUnchanged)
{
    // Both sheets are applied one after the other to the same record, and the bytes are compared
    // after the second. A sheet that disturbed the fields of the other would be caught too.
    putSettings(InRangeSettings());
    const QByteArray before = bytesAt(viewer().document().image, kSettingsOffset, 256);
    prompts.expectMessage(QStringLiteral("           Принято!        "));
    extra().apply();
    prompts.expectMessage(QStringLiteral("Применено!"));
    ports().apply();
    EXPECT_EQ(bytesAt(viewer().document().image, kSettingsOffset, 256).toHex(' '), before.toHex(' '));
    EXPECT_EQ(extra().prevStopTimeSpin->value(), 200);
    // The stored 7 is shown multiplied by 100, and the apply has to divide it again to give back
    // the same byte.
    EXPECT_EQ(extra().comPort.intervalSpin->value(), 700);
    EXPECT_EQ(extra().comPort.speedList->currentText(), QStringLiteral("19200"));
}

// An apply of the unchanged sheet: a number outside its spin's range comes back as stored; a port flags
// byte whose rate the list cannot show is normalised as the sheet's rule says (no rate bit, one rate bit).
TEST_F(SettingsPagesTest, AnUnchangedApplyKeepsNumbersOutsideTheSpinsAndNormalisesPortFlags)
{
    // Numbers outside a spin's range have to come back as stored: a QSpinBox limits what it is
    // given, so writing its value back would change the record although nobody edited it. The port
    // flags differ, because they are rebuilt from the on/off bit and the shown rate. Thus 0x41
    // loses bit 6 and becomes 0x01, 0x06 keeps one rate bit as 0x04, and 0x84 ends without a rate
    // as 0x00.
    const struct {
        const char* what;
        std::size_t offset;
        int size;
        unsigned stored;
        unsigned written;
    } cases[] = {
        {"poll interval below 5", 0, 2, 3, 3},
        {"poll interval 20000", 0, 2, 20000, 20000},
        {"poll interval 65535", 0, 2, 65535, 65535},
        {"preliminary stop 0", 40, 1, 0, 0},
        {"preliminary stop 255", 40, 1, 255, 255},
        {"filter 0", 77, 1, 0, 0},
        {"port interval 7", 79, 1, 7, 7},
        {"port interval 0", 79, 1, 0, 0},
        {"port interval 60", 79, 1, 60, 60},
        {"port address 0", 81, 1, 0, 0},
        {"port address 255", 81, 1, 255, 255},
        {"protocol 7 kept", 80, 1, 7, 7},
        {"port on, bit 6", 82, 1, 0x41, 0x01},
        {"port off, bits 7 and 2", 82, 1, 0x84, 0x00},
        {"two speed bits", 82, 1, 0x06, 0x04},
        {"9600", 82, 1, 0x05, 0x05},
        {"LIN bit 6", 86, 1, 0x40, 0x00},
    };
    for (const auto& c : cases) {
        records::TGlobalSettings g = InRangeSettings();
        QByteArray bytes(reinterpret_cast<const char*>(&g), sizeof g);
        // Writes the number low byte first: 20000 is 0x4E20, so 0x20 goes to the offset and 0x4E
        // to the byte after it. The same split is used for the expected bytes.
        for (int i = 0; i < c.size; ++i)
            bytes[static_cast<int>(c.offset) + i] = static_cast<char>((c.stored >> (8 * i)) & 0xFF);
        // The edited bytes are copied back into the record, so a case can address a field by its
        // offset instead of its name. This needs a record that can be copied bytewise and whose
        // size is the 256 bytes compared below.
        std::memcpy(&g, bytes.constData(), sizeof g);
        putSettings(g);
        prompts.expectMessage();
        extra().apply();
        QByteArray expected = bytes;
        for (int i = 0; i < c.size; ++i)
            expected[static_cast<int>(c.offset) + i] = static_cast<char>((c.written >> (8 * i)) & 0xFF);
        EXPECT_EQ(bytesAt(viewer().document().image, kSettingsOffset, 256).toHex(' '), expected.toHex(' '))
            << c.what;
    }
}

// Setting defaults fills the controls and leaves the record alone until an apply. The filters were
// already 8 and 32, so the change is visible in the stop time, 200 to 2, and the poll interval,
// 250 to 15.
TEST_F(SettingsPagesTest, SettingsDefaultsChangeOnlyTheControls)
{
    putSettings(InRangeSettings());
    const QByteArray before = bytesAt(viewer().document().image, kSettingsOffset, 256);
    extra().setDefaults();
    EXPECT_EQ(extra().firstFilterSpin->value(), 8);
    EXPECT_EQ(extra().secondFilterSpin->value(), 32);
    EXPECT_EQ(extra().prevStopTimeSpin->value(), 2);
    EXPECT_EQ(extra().pollIntervalSpin->value(), 15);
    EXPECT_EQ(bytesAt(viewer().document().image, kSettingsOffset, 256), before);
    EXPECT_EQ(extra().comPort.intervalSpin->singleStep(), 100);
    EXPECT_EQ(extra().comPort.intervalSpin->minimum(), 100);
    EXPECT_EQ(extra().comPort.intervalSpin->maximum(), 5000);
    // isVisibleTo() tells whether the group would appear if the sheet were shown, so the check
    // works without opening the window.
    EXPECT_FALSE(extra().comPort.group->isVisibleTo(viewer().servicePage->serviceExtraSheet));
}

// ---- Inputs and outputs -------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, InputsAndOutputsApplyTable)
{
    // An output byte is shown only if the sheet can turn it into one choice. 0x06 falls back to
    // its lowest bit, 0x02, while 0x00 and 0xFF select nothing and are written as 0. An input
    // number above the list selects nothing and is stored as -1, the byte 0xFF, whereas a negative
    // one is taken as not used and becomes 0.
    const struct {
        const char* what;
        std::size_t offset; // within the record
        std::uint8_t stored;
        std::uint8_t written;
    } cases[] = {
        {"output 0 shows nothing", 103, 0x00, 0x00},          {"output 0xFF shows nothing", 104, 0xFF, 0x00},
        {"two output bits keep the lowest", 105, 0x06, 0x02}, {"input above the list", 89, 9, 0xFF},
        {"negative input shows none", 90, 0x80, 0x00},
    };
    for (const auto& c : cases) {
        records::TGlobalSettings g = InRangeSettings();
        QByteArray bytes(reinterpret_cast<const char*>(&g), sizeof g);
        bytes[static_cast<int>(c.offset)] = static_cast<char>(c.stored);
        std::memcpy(&g, bytes.constData(), sizeof g);
        putSettings(g);
        prompts.expectMessage(QStringLiteral("Применено!"));
        ports().apply();
        bytes[static_cast<int>(c.offset)] = static_cast<char>(c.written);
        EXPECT_EQ(bytesAt(viewer().document().image, kSettingsOffset, 256).toHex(' '), bytes.toHex(' '))
            << c.what;
    }
}

// On apply the first row with a function keeps it and later rows with the same one go back to 0.
// Rows without a selection count as equal too: 9 and 10 are both above the list, so row 4 is
// stored as -1 and row 5 becomes 0.
TEST_F(SettingsPagesTest, DuplicateInputsAreRemovedOnApply)
{
    records::TGlobalSettings g = InRangeSettings();
    const std::int8_t in[16] = {0, 3, 3, 0, 9, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(g.In, in, sizeof in);
    putSettings(g);
    EXPECT_EQ(ports().inputs[4]->currentIndex(), -1);
    prompts.expectMessage(QStringLiteral("Применено!"));
    ports().apply();
    const records::TGlobalSettings after = viewer().document().image.globalSettings();
    EXPECT_EQ(after.In[1], 3);
    EXPECT_EQ(after.In[2], 0);
    EXPECT_EQ(after.In[4], -1); // the lower of two without selection
    EXPECT_EQ(after.In[5], 0);
    EXPECT_EQ(ports().inputs[2]->currentText(), QStringLiteral("Не используется"));
}

TEST_F(SettingsPagesTest, EditingAidsOfTheInputAndOutputRows)
{
    putSettings(InRangeSettings());
    // A pick frees the same function elsewhere.
    ports().inputs[2]->setCurrentIndex(4);
    // setCurrentIndex() does not emit activated(), the signal of a user's choice, so the test
    // calls the handler itself. Row 0 held function 4 and gives it up to row 2.
    ports().onInputPicked(2);
    EXPECT_EQ(ports().inputs[0]->currentIndex(), 0);
    EXPECT_EQ(ports().inputs[2]->currentIndex(), 4);
    // Opening a list brings back the stored value.
    ports().onInputDropDown(2);
    // Nothing was applied, so the record still holds 0 for this row, and that replaces the unsaved
    // pick of 4.
    EXPECT_EQ(ports().inputs[2]->currentIndex(), 0);
    ports().outputs[1]->setCurrentIndex(6);
    ports().onOutputDropDown(1);
    EXPECT_EQ(ports().outputs[1]->currentText(), QStringLiteral("Out 2"));
    EXPECT_EQ(ports().outputs[1]->toolTip(), QStringLiteral("Out 2"));
    // Rows 9 to 12 share no output; the others may.
    for (int k = 0; k < 15; ++k)
        ports().outputs[static_cast<std::size_t>(k)]->setCurrentIndex(k % 3);
    // Before this line rows 9 to 12 hold the indexes 2, 0, 1, 2. Giving row 9 index 1 collides
    // with row 11 alone, which is cleared, while rows 10 and 12 keep 0 and 2.
    ports().outputs[8]->setCurrentIndex(1);
    ports().onOutputPicked(8);
    EXPECT_EQ(ports().outputs[10]->currentIndex(), -1); // row 11 held Out 2
    EXPECT_EQ(ports().outputs[9]->currentIndex(), 0);
    EXPECT_EQ(ports().outputs[11]->currentIndex(), 2);
    EXPECT_EQ(ports().outputs[0]->currentIndex(), 0);
    EXPECT_EQ(ports().outputs[4]->currentIndex(), 1); // row 5 keeps Out 2
    // Delete resets a row, Shift+Delete every row, the hidden ones too.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent() hands the key straight to the box and returns after it was handled, so neither
    // focus nor a visible window is needed.
    QCoreApplication::sendEvent(ports().outputs[2], &del);
    EXPECT_EQ(ports().outputs[2]->currentIndex(), -1);
    EXPECT_EQ(ports().outputs[3]->currentIndex(), 0);
    QKeyEvent shiftDel(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    // With Shift, the key sent to one box clears the whole group. A cleared output has no
    // selection, index -1, whereas a cleared input goes to index 0, "Не используется".
    QCoreApplication::sendEvent(ports().outputs[3], &shiftDel);
    for (auto* box : ports().outputs)
        EXPECT_EQ(box->currentIndex(), -1) << box->objectName().toStdString();
    QKeyEvent shiftBack(QEvent::KeyPress, Qt::Key_Backspace, Qt::ShiftModifier);
    QCoreApplication::sendEvent(ports().inputs[15], &shiftBack);
    for (auto* box : ports().inputs)
        EXPECT_EQ(box->currentIndex(), 0) << box->objectName().toStdString();
    // Defaults.
    ports().setInputDefaults();
    ports().setOutputDefaults();
    EXPECT_EQ(ports().inputs[0]->currentText(), QStringLiteral("Блокировка"));
    EXPECT_EQ(ports().outputs[3]->currentText(), QStringLiteral("Out 4"));
    EXPECT_EQ(ports().outputs[4]->currentIndex(), -1);
    EXPECT_EQ(viewer().document().image.globalSettings().In[0], 4);
}

// The flag in ControlB decides whether the panels of the external unit are shown. Without it
// inputs[5] is hidden and inputs[3] stays, and refilling the sheet is enough to switch between the
// two states.
TEST_F(SettingsPagesTest, TheExternalUnitShowsItsInputs)
{
    records::TGlobalSettings g = InRangeSettings();
    g.ControlB = records::kControlBVS;
    putSettings(g);
    EXPECT_TRUE(ports().externalUnitBox->isChecked());
    EXPECT_TRUE(ports().externalPanels[0]->isVisibleTo(viewer().extendedPage->portConfigurationSheet));
    g.ControlB = 0;
    putSettings(g);
    EXPECT_FALSE(ports().externalPanels[7]->isVisibleTo(viewer().extendedPage->portConfigurationSheet));
    EXPECT_FALSE(ports().inputs[5]->isVisibleTo(viewer().extendedPage->portConfigurationSheet));
    EXPECT_TRUE(ports().inputs[3]->isVisibleTo(viewer().extendedPage->portConfigurationSheet));
}

// ---- Logs -------------------------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, PowerAndModeLogLines)
{
    records::TRecorderImage& shown = viewer().document().image;
    // Blanks both logs first, so that the lines expected below come only from the events set here.
    // A blank record has month 0 and is therefore left out of the list.
    for (int i = 0; i < records::kPowerLogRecords; ++i)
        shown.setPowerEvent(i, records::TPowerEventRecord{});
    for (int i = 0; i < records::kModeLogRecords; ++i)
        shown.setModeEvent(i, records::TModeEventRecord{});
    // The time fields run from seconds up to a two-digit year: {33, 7, 14, 5, 3, 21} is listed as
    // 05.03.2021 14:07:33. The last number chooses the text, 1 for on and 2 for off. Other codes
    // keep the line but leave its text empty.
    shown.setPowerEvent(0, {{33, 7, 14, 5, 3, 21}, 0, 1});
    shown.setPowerEvent(1, {{0, 0, 8, 6, 3, 21}, 0, 2});
    shown.setPowerEvent(2, {{1, 0, 8, 6, 3, 21}, 0, 0});
    shown.setPowerEvent(3, {{2, 0, 8, 6, 3, 21}, 0, 3});
    // Records with an impossible time or date are skipped entirely, so this one and the next add
    // no line, and the power log has four.
    shown.setPowerEvent(4, {{60, 0, 8, 6, 3, 21}, 0, 1}); // second 60
    shown.setPowerEvent(5, {{0, 0, 8, 6, 0, 21}, 0, 1});  // month 0
    shown.setModeEvent(7, {{5, 4, 3, 2, 1, 22}, 0, 1});
    shown.setModeEvent(8, {{5, 4, 3, 2, 1, 22}, 0, 0});
    viewer().servicePage->logSheet->listPowerLog();
    EXPECT_EQ(viewer().servicePage->logSheet->logText->toPlainText(),
              QStringLiteral("05.03.2021  14:07:33 | Включение\n06.03.2021  08:00:00 | Выключение\n"
                             "06.03.2021  08:00:01 | \n06.03.2021  08:00:02 | "));
    viewer().servicePage->logSheet->listModeLog();
    EXPECT_EQ(
        viewer().servicePage->logSheet->logText->toPlainText(),
        QStringLiteral("02.01.2022  03:04:05   |   Режим Экскаватор\n02.01.2022  03:04:05   |   Режим Кран"));
    // Showing the sheet lists the power log again.
    viewer().servicePage->servicePages->setCurrentWidget(viewer().servicePage->operationsSheet);
    viewer().show();
    viewer().pageControl->setCurrentWidget(viewer().servicePage);
    viewer().servicePage->servicePages->setCurrentWidget(viewer().servicePage->logsSheet);
    EXPECT_TRUE(viewer().servicePage->logSheet->logText->toPlainText().endsWith(QStringLiteral("08:00:02 | ")));
}

// ---- Dates ------------------------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, PrivilegedInspectorNames)
{
    // An entry matches when the name begins with it, so "Петров" also admits "Петровский Иван".
    // Case counts, and the spaces around list entries do not. A list of blanks and separators has
    // to count as empty, because an empty entry would match the beginning of any name.
    const struct {
        const char* name;
        const char* list;
        bool accepted;
    } cases[] = {
        {"Петров Иван", "", false},
        {"Петров Иван", ";  ;", false},
        {"Петров Иван", "Сидоров; Петров", true},
        {"Петровский Иван", "Петров", true},
        {"петров Иван", "Петров", false},
        {"", "Петров", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPrivilegedInspector(QString::fromUtf8(c.name),
                                        platform::SplitNameList(QString::fromUtf8(c.list))),
                  c.accepted)
            << c.name << " / " << c.list;
    }
}

TEST_F(SettingsPagesTest, TheInspectionDateNeedsAListedInspector)
{
    viewer().servicePage->editIdentificationCheck->setChecked(true);
    const QDate before = viewer().mainPage->inspectionDateEdit->date();
    viewer().servicePage->adjusterNameEdit->setText(QStringLiteral("Петровский Иван"));
    viewer().servicePage->setupDateRules->pickInspectionDate(QDate(2020, 1, 2));
    EXPECT_EQ(viewer().mainPage->inspectionDateEdit->date(), before) << "no list: nobody";
    // The list is written between two identical picks and takes effect at the second, so it is
    // looked up at the time of the pick and not once at start.
    platform::ProgramIni().WriteString(QStringLiteral("Main"), QStringLiteral("OtkInspectors"),
                                       QStringLiteral("Сидоров; Петров"));
    viewer().servicePage->setupDateRules->pickInspectionDate(QDate(2020, 1, 2));
    EXPECT_EQ(viewer().mainPage->inspectionDateEdit->date(), QDate(2020, 1, 2));
}

// The installation date has to be later than the inspection date, and the installer dialog has to
// be accepted. The dates are compared first: the same day, 10 May, is refused without a question,
// while 11 May opens the dialog.
TEST_F(SettingsPagesTest, TheInstallationDateFollowsTheInspectionAndTheInstallerDialog)
{
    viewer().mainPage->inspectionDateEdit->setDate(QDate(2023, 5, 10));
    // 30 December 1899 is day zero of the date numbering used by TDateTime and stands here for a
    // date that is not set. A refused pick has to leave it in place.
    viewer().mainPage->installationDateEdit->setDate(QDate(1899, 12, 30));
    viewer().servicePage->setupDateRules->pickInstallationDate(QDate(2023, 5, 10));
    EXPECT_EQ(installerQuestions, 0);
    EXPECT_EQ(viewer().mainPage->installationDateEdit->date(), QDate(1899, 12, 30));
    viewer().servicePage->setupDateRules->pickInstallationDate(QDate(2023, 5, 11));
    EXPECT_EQ(installerQuestions, 1);
    EXPECT_EQ(viewer().mainPage->installationDateEdit->date(), QDate(1899, 12, 30))
        << "dialog not closed with OK";
    installerAnswer = QDialog::Accepted;
    viewer().servicePage->setupDateRules->pickInstallationDate(QDate(2023, 5, 11));
    EXPECT_EQ(viewer().mainPage->installationDateEdit->date(), QDate(2023, 5, 11));
    viewer().mainPage->inspectionDateEdit->setDate(QDate(1899, 12, 30));
    EXPECT_FALSE(viewer().servicePage->setupDateRules->acceptInstallationDate(QDate(2024, 1, 1)))
        << "no inspection date";
    // Still two, so without an inspection date the pick is refused before the installer dialog is
    // opened.
    EXPECT_EQ(installerQuestions, 2);
}

// A stored installation date makes the check pass and leaves the page as it is. With 0 in the
// field the check shows the message, returns false and opens the identification for editing, so
// the user can enter the date.
TEST_F(SettingsPagesTest, AMissingInstallationDateAsksForTheIdentification)
{
    viewer().servicePage->editIdentificationCheck->setChecked(false);
    records::TIdentBlock ident = viewer().document().image.identBlock();
    ident.RegSetup = 45356;
    viewer().document().image.setIdentBlock(ident);
    EXPECT_TRUE(viewer().checkSetupDate());
    EXPECT_FALSE(viewer().servicePage->editIdentificationCheck->isChecked());
    ident.RegSetup = 0;
    viewer().document().image.setIdentBlock(ident);
    prompts.expectMessage(kMissingSetupDateMessage);
    EXPECT_FALSE(viewer().checkSetupDate());
    EXPECT_TRUE(viewer().servicePage->editIdentificationCheck->isChecked());
}

TEST_F(SettingsPagesTest, TheServiceLifeTakesDigitsAndTheRegionsSeparator)
{
    viewer().servicePage->editIdentificationCheck->setChecked(true);
    viewer().mainPage->serviceLifeEdit->clear();
    viewer().mainPage->serviceLifeEdit->setFocus();
    for (const QString& key :
         {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("."), QStringLiteral("5")}) {
        // Qt's key codes for digits and Latin letters equal the upper-case character codes, hence
        // toUpper(), while the last argument carries the text as typed. The letter is dropped and
        // the point becomes the comma used as the decimal separator.
        QKeyEvent press(QEvent::KeyPress, key.at(0).toUpper().unicode(), Qt::NoModifier, key);
        QCoreApplication::sendEvent(viewer().mainPage->serviceLifeEdit, &press);
    }
    EXPECT_EQ(viewer().mainPage->serviceLifeEdit->text(), QStringLiteral("1,5"));
}

// At most four characters are typed into the service life; a longer stored value is shown whole and typing
// into it adds nothing.
TEST_F(SettingsPagesTest, TheServiceLifeTypesAtMostFourCharactersAndShowsLongerValuesWhole)
{
    viewer().servicePage->editIdentificationCheck->setChecked(true);
    QLineEdit* edit = viewer().mainPage->serviceLifeEdit;
    // Sends the keys one at a time, so the limit is met as in real typing. setText() would skip
    // the key handling.
    const auto type = [edit](const QString& keys) {
        for (const QChar ch : keys) {
            QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(edit, &press);
        }
    };
    const struct {
        const char* start;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"", "123456", "1234"},
        {"", "12,55", "12,5"},
        {"1234,5", "7", "1234,5"},
        {"12", "345", "1234"},
    };
    for (const auto& c : cases) {
        edit->setText(QString::fromUtf8(c.start));
        edit->setFocus();
        // Puts the cursor behind the starting text without selecting it, so the typed keys are
        // appended and do not replace anything.
        edit->end(false);
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.start << " + " << c.typed;
    }
    // A selection is replaced: typing over it stays within four characters.
    edit->setText(QStringLiteral("99,5"));
    edit->selectAll();
    type(QStringLiteral("30"));
    EXPECT_EQ(edit->text(), QStringLiteral("30"));

    // A stored value longer than four characters is shown whole.
    records::TIdentBlock ident = viewer().document().image.identBlock();
    ident.Srok = 1234.5f;
    viewer().document().image.setIdentBlock(ident);
    ASSERT_TRUE(viewer().showIdentification());
    EXPECT_EQ(edit->text(), QStringLiteral("1234,5"));

    auto* form = qobject_cast<QFormLayout*>(edit->parentWidget()->layout());
    ASSERT_NE(form, nullptr);
    auto* label = qobject_cast<QLabel*>(form->labelForField(edit));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Нормативный срок службы крана, лет"));
}

// ---- Normalisation correction ------------------------------------------------------------------------

TEST_F(SettingsPagesTest, RescaledNominalTable)
{
    // The new nominal keeps the zero and stretches the span by rated / real: 1000 + (5000 - 1000)
    // * 10 / 8 = 6000. A real load of 0 is refused, and so are results that grow too large, such
    // as 1000 + 29000 * 2 = 59000, or -60000 on the negative side.
    const struct {
        int zero, nominal;
        double rated, real;
        bool ok;
        int result;
    } cases[] = {
        {1000, 5000, 10, 8, true, 6000}, {1000, 5000, 10, 12, true, 4333}, {0, 100, 1, 3, true, 33},
        {-100, -50, 2, 1, true, 0},      {1000, 30000, 2, 1, false, 0},    {0, 100, 1, 0, false, 0},
        {0, -30000, 2, 1, false, 0},
    };
    for (const auto& c : cases) {
        int result = -1;
        EXPECT_EQ(RescaledNominal(c.zero, c.nominal, c.rated, c.real, result), c.ok) << c.nominal;
        // The output value is compared only after success, as a refused call promises nothing
        // about it here.
        if (c.ok) {
            EXPECT_EQ(result, c.result) << c.nominal;
        }
    }
}

TEST_F(SettingsPagesTest, TheCorrectionDialogEditsACopyAndReturnsItWithInput)
{
    records::TModeRecord second = viewer().document().image.modeRecord(1);
    // Has to be stored before the dialog is opened: the rated load shown for the sensor in row 5
    // is the 12.5 set here.
    second.SumGruz = 12.5f;
    viewer().document().image.setModeRecord(1, second);
    QTreeWidget& main = *viewer().mainPage->calibrationList;
    const int rows = main.topLevelItemCount();
    ASSERT_GE(rows, 8);
    // Runs while setChecked(true) below is still working, so the locals captured by reference are
    // alive. The dialog edits its own list, and the main list is checked only after the dialog has
    // returned.
    correct = [&](NormalisationCorrectionDialog& d) {
        EXPECT_EQ(d.sensorList->topLevelItemCount(), rows);
        EXPECT_EQ(d.ratedEdit->text(), QStringLiteral("1"));
        EXPECT_TRUE(d.zeroEdit->text().isEmpty());
        d.sensorList->topLevelItem(5)->setSelected(true);
        EXPECT_EQ(d.ratedEdit->text(), QStringLiteral("12,50"));
        EXPECT_EQ(d.realEdit->text(), QStringLiteral("12,50"));
        d.zeroEdit->setText(QStringLiteral("0042"));
        d.nominalEdit->setText(QStringLiteral("900"));
        EXPECT_TRUE(d.storeEdits());
        // The text is stored as a number, so the leading zeros are gone.
        EXPECT_EQ(d.sensorList->topLevelItem(5)->text(2), QStringLiteral("42"));
        d.zeroEdit->setText(QStringLiteral("1000"));
        d.nominalEdit->setText(QStringLiteral("5000"));
        d.ratedEdit->setText(QStringLiteral("10"));
        d.realEdit->setText(QStringLiteral("8"));
        d.rescale();
        EXPECT_EQ(d.nominalEdit->text(), QStringLiteral("6000"));
        // Scaling once uses up the rated and real loads. A second press would stretch 6000 again,
        // so the button is disabled.
        EXPECT_FALSE(d.scaleButton->isEnabled());
        // The test did not call storeEdits() for 1000 and 6000, yet both have to arrive in the
        // main list after this click.
        d.updateButton->click();
    };
    viewer().servicePage->normalisationCheck->setChecked(true);
    EXPECT_TRUE(viewer().servicePage->normalisationCheck->isChecked());
    const QTreeWidgetItem* row = main.topLevelItem(5);
    EXPECT_EQ(row->text(2), QStringLiteral("1000"));
    EXPECT_EQ(row->text(3), QStringLiteral("6000"));
    EXPECT_EQ(row->text(4), QStringLiteral("5000"));
    EXPECT_TRUE(main.topLevelItem(0)->text(5).isEmpty());
    // Column 4 is derived: the nominal in column 3 minus the zero in column 2, here 6000 - 1000 =
    // 5000 for row 5. It is checked in each row, since the whole list was replaced.
    for (int i = 0; i < rows; ++i)
        EXPECT_EQ(main.topLevelItem(i)->text(4).toInt(),
                  main.topLevelItem(i)->text(3).toInt() - main.topLevelItem(i)->text(2).toInt());
}

// Enter in Qо or Qном presses "Ввод" while the edit has the focus: the typed value is returned too.
TEST_F(SettingsPagesTest, EnterInTheCorrectionEditsReturnsTheTypedValue)
{
    QTreeWidget& main = *viewer().mainPage->calibrationList;
    ASSERT_GE(main.topLevelItemCount(), 4);
    const struct {
        const char* what;
        bool zero; // typed into Qо, else into Qном
        const char* typed;
        const char* zeroAfter;
        const char* nominalAfter;
    } cases[] = {
        {"Qо", true, "0123", "123", "800"},
        {"Qном", false, "4321", "100", "4321"},
    };
    for (const auto& c : cases) {
        // Gives the row the same start in both passes, so the field that was not typed into has a
        // known value to keep.
        main.topLevelItem(3)->setText(2, QStringLiteral("100"));
        main.topLevelItem(3)->setText(3, QStringLiteral("800"));
        bool closed = false;
        correct = [&](NormalisationCorrectionDialog& d) {
            // Keyboard focus takes effect only in an active window, so the dialog is activated
            // before the edit asks for it.
            d.activateWindow();
            d.sensorList->topLevelItem(3)->setSelected(true);
            QLineEdit* edit = c.zero ? d.zeroEdit : d.nominalEdit;
            edit->setFocus();
            edit->setText(QString::fromLatin1(c.typed));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(edit, &enter);
            // Recorded before the fallback below, because a click on cancel would hide the dialog
            // as well and make the two outcomes look alike.
            closed = !d.isVisible() || d.result() == QDialog::Accepted;
            if (d.isVisible())
                d.cancelButton->click();
        };
        viewer().servicePage->normalisationCheck->setChecked(true);
        EXPECT_TRUE(closed) << c.what << ": Enter closes the dialog with \"Ввод\"";
        EXPECT_TRUE(viewer().servicePage->normalisationCheck->isChecked()) << c.what;
        EXPECT_EQ(main.topLevelItem(3)->text(2), QString::fromLatin1(c.zeroAfter)) << c.what;
        EXPECT_EQ(main.topLevelItem(3)->text(3), QString::fromLatin1(c.nominalAfter)) << c.what;
        // Setting a box to the state it already has emits no signal. It is cleared here so that
        // the next pass opens the dialog again.
        viewer().servicePage->normalisationCheck->setChecked(false);
    }
}

TEST_F(SettingsPagesTest, RefusedValuesAndCancelLeaveTheMainListAlone)
{
    QTreeWidget& main = *viewer().mainPage->calibrationList;
    QStringList before;
    // Keeps zero and nominal of each row as text, which is enough to notice a value that leaked
    // from the dialog's copy.
    for (int i = 0; i < main.topLevelItemCount(); ++i)
        before << main.topLevelItem(i)->text(2) + QLatin1Char('/') + main.topLevelItem(i)->text(3);
    correct = [&](NormalisationCorrectionDialog& d) {
        d.sensorList->topLevelItem(0)->setSelected(true);
        const QString zero = d.zeroEdit->text();
        d.zeroEdit->setText(QStringLiteral("40000"));
        // The refused entry is put back to the former text, so the dialog does not go on showing a
        // value it has not stored.
        prompts.expectMessage(kNormalisationRangeMessage);
        EXPECT_FALSE(d.storeEdits());
        EXPECT_EQ(d.zeroEdit->text(), zero);
        // A row refused on return keeps the dialog open.
        d.sensorList->topLevelItem(1)->setText(2, QStringLiteral("abc"));
        prompts.expectMessage();
        d.updateButton->click();
        EXPECT_TRUE(d.isVisible());
        d.cancelButton->click();
    };
    viewer().servicePage->normalisationCheck->setChecked(true);
    // The box stays checked only when the dialog was accepted, so a cancelled correction does not
    // look like one that was carried out.
    EXPECT_FALSE(viewer().servicePage->normalisationCheck->isChecked());
    QStringList after;
    for (int i = 0; i < main.topLevelItemCount(); ++i)
        after << main.topLevelItem(i)->text(2) + QLatin1Char('/') + main.topLevelItem(i)->text(3);
    EXPECT_EQ(after, before);
}

// ---- Write-back -------------------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, AppliedPagesReachTheReaderAndReadBackIdentical)
{
    viewer().servicePage->adjusterNameEdit->setText(QStringLiteral("Сидоров"));
    records::TModeRecord r = RoundModeRecord();
    putModeRecord(r);
    modes().capacityEdit->setText(QStringLiteral("32,5"));
    ASSERT_TRUE(applyModes());
    putSettings(InRangeSettings());
    extra().pollIntervalSpin->setValue(400);
    prompts.expectMessage();
    // This apply and the one of the port sheet change the same record in turn. The 400 set above
    // has to survive the second apply, which is checked in the reader's copy.
    extra().apply();
    ports().inputs[2]->setCurrentIndex(3);
    prompts.expectMessage();
    ports().apply();
    prompts.expectMessage(kWrittenMessage);
    viewer().writeToReader();
    // A copy of what the reader holds after the write. Comparing it with the document shows that
    // both records arrived whole, not only the edited fields.
    const records::TRecorderImage stored = reader->image();
    EXPECT_EQ(stored.modeRecord(0).SumGruz, 32.5f);
    EXPECT_EQ(stored.globalSettings().Interval_Oprosa, 400);
    EXPECT_EQ(bytesAt(stored, kModeOffset, 256), bytesAt(viewer().document().image, kModeOffset, 256));
    EXPECT_EQ(bytesAt(stored, kSettingsOffset, 256),
              bytesAt(viewer().document().image, kSettingsOffset, 256));

    // Read back through the reader: the pages show what was written.
    const QByteArray mode = bytesAt(viewer().document().image, kModeOffset, 256);
    const QByteArray settings = bytesAt(viewer().document().image, kSettingsOffset, 256);
    loadThroughReader();
    EXPECT_EQ(bytesAt(viewer().document().image, kModeOffset, 256), mode);
    EXPECT_EQ(bytesAt(viewer().document().image, kSettingsOffset, 256), settings);
    viewer().modesPage->showModesPage();
    EXPECT_EQ(modes().capacityEdit->text(), QStringLiteral("32,5"));
}

} // namespace
