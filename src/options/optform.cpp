/*
 * Builds the settings dialog: a tab widget with a basic page of check boxes and a document-counter
 * reset, a printing page with printer and form-type choices, calibration sliders and a sliding
 * advanced panel, and four list pages supplied by TPartyPages and TCodePages. FormActivate copies
 * the stored settings into every control and reloads the lists. Button1Click copies them back,
 * rebuilds the party table through the data module, saves the code lists, then accepts. The
 * boolean check boxes are bound to Settings members through two tables, and both directions walk
 * them by object name. The test page reads the controls, not the stored settings, so unsaved
 * choices can be tried.
 */
#include "options/optform.h"

#include "entry/entryrules.h"
#include "options/codepages.h"
#include "options/partypages.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/fontchooser.h"
#include "platform/messages.h"
#include "printing/formprinter.h"
#include "printing/nyomtkepform.h"
#include "printing/preview.h"
#include "printing/testpage.h"
#include "settings/settings.h"
#include "store/dm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace {

// The check boxes of the basic page, each bound to one setting of section Main.
struct BoolSetting {
    // Object name of the check box; FormActivate and Button1Click find the box again by it, so it
    // must match the name set in buildBasicPage and be unique among the dialog's children.
    const char* name;
    const char* caption;
    // Pointer to the bool member of Settings that the box is loaded from and stored to.
    bool Settings::*member;
};

// Shown in this order in the first group of the basic page.
const BoolSetting kDataEntryBoxes[] = {
    {"KotelezoTestCB",
     "Új megbízásnál kötelező adatsor ellenőrzés, így minden adatot kötelezően meg kell adnia a "
     "felhasználónak (ajánlott)",
     &Settings::KotelezoTest},
    {"FillWZeroCB", "Összegmezőben az üres kockák nullával kitöltése (Pld.: 000000005490 Ft)",
     &Settings::FillWZero},
    {"AutoMegbKeltKitoltCB", "Új megbízásnál a megbízás kelte automatikusan kitöltődik",
     &Settings::AutoMegbKeltKitolt},
    {"DatumBetuvelCB", "Új megbízásnál a felső dátum hónapja betűvel íródik (pld: 2007 május 15)",
     &Settings::UjDatumBetuvel},
    {"SzlszJobbraCB",
     "Számlaszámok jobbra igazítása. Ajánlott ha a megbízáson az első 8 számjegy előre "
     "nyomtatott",
     &Settings::SzlszJobbra},
    {"AutoUgrasTiltvaCB",
     "Fizető fél/Kedvezményezett kiválasztásakor nincs automatikus ugrás a következő adatsorra",
     &Settings::AutoUgrasTiltva},
    {"RECAutoSaveCB",
     "Megbízás nyomtatásakor azonnali mentés, így minden új megbízás készítésekor eltárolja a "
     "gép azt (ajánlott)",
     &Settings::RECAutoSave},
    {"UjUtanUjCB",
     "Új megbízás készítése után -ha az a gyűjtőbe került- ismét egy új, üres megbízás kitöltés "
     "lap jelenik meg",
     &Settings::AutoUjrekGY},
    {"SzlaszamLenyilovalCB",
     "Új megbízás rögzítésekor számlaszám is külön lenyíló mezőben választható   (Általános "
     "használat esetén NEM ajánlott)",
     &Settings::SzlaszamLenyiloval},
    {"SzlaszamChgLockCB",
     "Számlaszám utólagos módosításának tiltása új megbízás kitöltésekor   (ajánlott ha "
     "rögzített alapadat listából dolgozik)",
     &Settings::SzlaszamChgLock},
    {"MegbOrszkodeltolasCB", "Nyomtatványon a megbízó országkód eltolása eggyel jobbra",
     &Settings::MegbOrszkodeltolas},
};

// Shown in this order in the "Megjelenés" group.
const BoolSetting kAppearanceBoxes[] = {
    {"ShowFullScreenCB", "Indításkor a főablak teljes képernyőben jelenik meg",
     &Settings::ShowFullScreen},
    {"QuestionOnXCB", "A programból való tényleges kilépés előtt visszakérdez ",
     &Settings::QuestionOnX},
    {"ShowTippsCB", "Nap tippjének megjelenítése indításkor", &Settings::NapTippje},
};

// Walks both tables, data-entry boxes first; loading and storing both use it, so each direction
// covers the same set of boxes.
template <typename F> void forEachBox(F f)
{
    for (const BoolSetting& b : kDataEntryBoxes)
        f(b);
    for (const BoolSetting& b : kAppearanceBoxes)
        f(b);
}

// Title of the two font warnings in Button10Click.
const QString kZorbatin = QStringLiteral("Zorbatin");

// The calibration sliders run from -35 to 35, which the end labels given by the callers repeat.
constexpr int kShiftRange = 35;
// Above this point size Button10Click warns, but still takes the font.
constexpr int kLargestAdvisedFontSize = 16;
// The left column of the printing page ends before the advanced panel's resting place.
constexpr int kLeftColumnWidth = TOptForm::haladoRestLeft - 12;

bool carriesStyle(const QFont& font)
{
    // True for any weight other than normal, or for italic, underline or strike-out; Button10Click
    // warns then, since only family and point size are passed on.
    return font.weight() != QFont::Normal || font.italic() || font.underline() || font.strikeOut();
}

// A calibration slider with its caption, its end labels and its read-out.
QSlider* addSlider(QGridLayout* grid, int row, QWidget* parent, const char* name,
                   const QString& caption, const char* readOutName,
                   const std::array<QString, 3>& ends)
{
    auto* captionL = new QLabel(caption, parent);
    captionL->setWordWrap(true);
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(-kShiftRange, kShiftRange);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(5);
    slider->setPageStep(5);
    auto* readOut = new QLabel(QStringLiteral("0"), parent);
    readOut->setObjectName(QLatin1String(readOutName));
    // Sized for the widest value, "-35", plus 4 pixels, so the grid does not shift when the value
    // gains or loses a minus sign.
    readOut->setMinimumWidth(readOut->fontMetrics().horizontalAdvance(QStringLiteral("-35")) + 4);
    readOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The read-out follows every value change, including the setValue calls of FormActivate, so it
    // never shows a stale number.
    QObject::connect(slider, &QSlider::valueChanged, readOut,
                     [readOut](int value) { readOut->setText(QString::number(value)); });

    // Three equal-stretch labels under the slider: left end, centre and right end.
    auto* endRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* end = new QLabel(ends[i], parent);
        end->setAlignment(i == 0 ? Qt::AlignLeft : i == 1 ? Qt::AlignHCenter : Qt::AlignRight);
        endRow->addWidget(end, 1);
    }
    // The slider takes three grid rows from row: caption, slider with read-out, end labels;
    // callers therefore advance their row by three.
    grid->addWidget(captionL, row, 0, 1, 2);
    grid->addWidget(slider, row + 1, 0);
    grid->addWidget(readOut, row + 1, 1);
    grid->addLayout(endRow, row + 2, 0);
    return slider;
}

} // namespace

TOptForm::TOptForm(Settings& settings, const Paths& paths, TDM& dm, TFormPrinter& printer,
                   Messages& messages, Desktop& desktop, DialogRunner& dialogs, FontChooser& fonts,
                   QWidget* parent)
    : QDialog(parent), m_settings(settings), m_paths(paths), m_dm(dm), m_printer(printer),
      m_messages(messages), m_desktop(desktop), m_dialogs(dialogs), m_fonts(fonts)
{
    setObjectName(QStringLiteral("OptForm"));
    setWindowTitle(QStringLiteral("Beállítások"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Every page's tab stays in sight: the dialog grows instead of scrolling its tabs.
    m_pages->setUsesScrollButtons(false);
    m_pages->addTab(buildBasicPage(), QStringLiteral("Alap beállítások"));
    m_pages->addTab(buildPrintingPage(), QStringLiteral("Nyomtatási beállítások"));
    // The list pages: payers, beneficiaries, remittance texts, country and legal-title codes.
    m_partyPages = new TPartyPages(m_messages, m_dialogs, m_paths, this);
    m_pages->addTab(m_partyPages->payerPage(), QStringLiteral("Fizető felek alapadatai *"));
    m_pages->addTab(m_partyPages->beneficiaryPage(),
                    QStringLiteral("Kedvezményezettek alapadatai *"));
    m_pages->addTab(m_partyPages->remittancePage(), QStringLiteral("Közlemények *"));
    m_codePages = new TCodePages(m_messages, m_dialogs, m_paths, this);
    m_pages->addTab(m_codePages->page(), QStringLiteral("PF. Kódok *"));

    auto* note =
        new QLabel(QStringLiteral("* - Új megbízásnál, a gyorsabb kitöltéshez szükséges..."), this);
    note->setObjectName(QStringLiteral("Label1"));

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    auto* cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    auto* help = new QPushButton(QStringLiteral("Súgó"), this);
    help->setObjectName(QStringLiteral("Button3"));
    // With auto-default off, a button does not become the default when it takes focus, so Enter
    // does not click whichever button was focused last.
    for (QPushButton* b : {ok, cancel, help})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TOptForm::Button1Click);
    // Cancel rejects without touching the settings; the overridden done still runs and stops the
    // panel timer.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TOptForm::Button3Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note, 1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    // The dialog opens at least 780 by 520 pixels, or larger if its content asks for more.
    resize(sizeHint().expandedTo(QSize(780, 520)));
}

TOptForm::~TOptForm() = default;

QWidget* TOptForm::buildBasicPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto addBoxes = [this, page](const QString& title, const auto& boxes) {
        auto* group = new QGroupBox(title, page);
        auto* column = new QVBoxLayout(group);
        for (const BoolSetting& b : boxes) {
            auto* box = new QCheckBox(QString::fromUtf8(b.caption), group);
            box->setObjectName(QLatin1String(b.name));
            column->addWidget(box);
            // Kept so the test page can use the month-in-letters choice as it is ticked now,
            // before Ok.
            if (b.member == &Settings::UjDatumBetuvel)
                m_datumBetuvelCB = box;
            // This box is only painted grey; it stays enabled and is loaded and stored like the
            // others.
            if (b.member == &Settings::MegbOrszkodeltolas) {
                QPalette grey = box->palette();
                grey.setColor(QPalette::WindowText, Qt::gray);
                box->setPalette(grey);
            }
        }
        return group;
    };
    layout->addWidget(addBoxes(QStringLiteral("Adatkitöltési beállítások (Megbízások készítése)"),
                               kDataEntryBoxes));
    layout->addWidget(addBoxes(QStringLiteral("Megjelenés"), kAppearanceBoxes));

    auto* counter = new QGroupBox(QStringLiteral("Bizonylatszám számlálója"), page);
    auto* row = new QHBoxLayout(counter);
    row->addWidget(new QLabel(QStringLiteral("A bizonylatszám számláló jelenleg:"), counter));
    // Filled from the stored counter in FormActivate and after a reset; the user cannot edit it.
    m_bizSzamlaloL = new QLabel(counter);
    m_bizSzamlaloL->setObjectName(QStringLiteral("BizSzamlaloL"));
    QFont bold = m_bizSzamlaloL->font();
    bold.setBold(true);
    m_bizSzamlaloL->setFont(bold);
    row->addWidget(m_bizSzamlaloL);
    row->addStretch(1);
    auto* reset = new QPushButton(QStringLiteral("Számláló nullázása most!"), counter);
    reset->setObjectName(QStringLiteral("Button11"));
    reset->setAutoDefault(false);
    reset->setToolTip(QStringLiteral("Amennyiben a bizonylatszám számlálót nullázni szeretné, "
                                     "nyomja le a következő gombot"));
    connect(reset, &QPushButton::clicked, this, &TOptForm::Button11Click);
    row->addWidget(reset);
    layout->addWidget(counter);
    layout->addStretch(1);
    return page;
}

QWidget* TOptForm::buildPrintingPage()
{
    auto* page = new QWidget(this);
    auto* outer = new QHBoxLayout(page);
    auto* left = new QWidget(page);
    // The fixed width keeps the left controls out from under the advanced panel when it rests at
    // haladoRestLeft.
    left->setFixedWidth(kLeftColumnWidth);
    outer->addWidget(left);
    outer->addStretch(1); // the advanced panel's place
    auto* grid = new QGridLayout(left);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;

    grid->addWidget(new QLabel(QStringLiteral("Aktuális nyomtató:"), left), row++, 0, 1, 2);
    m_nyomtatokCB = new QComboBox(left);
    m_nyomtatokCB->setObjectName(QStringLiteral("NyomtatokCB"));
    m_nyomtatokCB->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_nyomtatokCB->setMinimumContentsLength(20);
    grid->addWidget(m_nyomtatokCB, row++, 0, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Alapértelmezett nyomtatvány típusa: "), left), row++,
                    0, 1, 2);
    m_nyomtatvanyTipusCB = new QComboBox(left);
    m_nyomtatvanyTipusCB->setObjectName(QStringLiteral("nyomtatvanyTipusCB"));
    m_nyomtatvanyTipusCB->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_nyomtatvanyTipusCB->setMinimumContentsLength(20);
    // The four form types only: an empty fifth entry would store a type no window can show.
    m_nyomtatvanyTipusCB->addItems(FormTypeNames());
    grid->addWidget(m_nyomtatvanyTipusCB, row++, 0, 1, 2);
    // A 6-pixel gap between the combo boxes and the sliders.
    grid->setRowMinimumHeight(row++, 6);

    m_relShiftY = addSlider(
        grid, row, left, "RelShiftY", QStringLiteral("Fel-Le eltolás a pontos kalibráláshoz:"),
        "FelLePosL", {QStringLiteral("Fel (-35)"), QStringLiteral("0"), QStringLiteral("Le (35)")});
    row += 3;
    m_relShiftX = addSlider(
        grid, row, left, "RelShiftX", QStringLiteral("Bal-Jobb eltolás a pontos kalibráláshoz:"),
        "JobbBalPosL",
        {QStringLiteral("Balra (-35)"), QStringLiteral("0"), QStringLiteral("Jobbra (35)")});
    row += 3;

    // Its visibility is set only in FormActivate, from the stored top-row shift.
    m_topWarningL = new QLabel(
        QStringLiteral("Figyelem! A felső sor (dátum és bank) további eltolása be van állítva "
                       "(További beállítások)."),
        left);
    m_topWarningL->setObjectName(QStringLiteral("TOPFigyL"));
    m_topWarningL->setWordWrap(true);
    QPalette red = m_topWarningL->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_topWarningL->setPalette(red);
    grid->addWidget(m_topWarningL, row++, 0, 1, 2);

    m_bufferResetCB =
        new QCheckBox(QStringLiteral("Nyomtató BUFF.RESET nyomtatások előtt (nem ajánlott)"), left);
    m_bufferResetCB->setObjectName(QStringLiteral("BufferRESETCB"));
    grid->addWidget(m_bufferResetCB, row++, 0, 1, 2);

    // Two lines: in one the caption is wider than the column beside the advanced panel.
    m_nyomtKepCB = new QCheckBox(
        QStringLiteral("Nyomtatás előtt nyomtatási kép\n(a nyomtatvány rajzával)"), left);
    m_nyomtKepCB->setObjectName(QStringLiteral("NyomtatasElotiNezetCB"));
    grid->addWidget(m_nyomtKepCB, row++, 0, 1, 2);

    auto* halado = new QPushButton(QStringLiteral("További beállítások"), left);
    halado->setObjectName(QStringLiteral("HaladoBBtn"));
    halado->setAutoDefault(false);
    connect(halado, &QPushButton::clicked, this, &TOptForm::HaladoBBtnClick);
    auto* test = new QPushButton(QStringLiteral("Tesztlap nyomtatás!"), left);
    test->setObjectName(QStringLiteral("Button9"));
    test->setAutoDefault(false);
    QFont bold = test->font();
    bold.setBold(true);
    test->setFont(bold);
    connect(test, &QPushButton::clicked, this, &TOptForm::Button9Click);
    // A page choice only, never stored: the grid is for calibrating, not for every test page.
    m_gridCB = new QCheckBox(QStringLiteral("Mérőrács és dobozok"), left);
    m_gridCB->setObjectName(QStringLiteral("RacsCB"));
    m_gridCB->setToolTip(QStringLiteral("Milliméteres rács és a nyomtatvány mezőinek keretei a "
                                        "tesztlapon: egy üres nyomtatvány mögé téve, fény felé "
                                        "tartva leolvasható a szükséges eltolás."));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(halado);
    buttonRow->addWidget(test);
    grid->addLayout(buttonRow, row++, 0, 1, 2);
    // Under the test page's button: the row beside it has no room for it.
    grid->addWidget(m_gridCB, row++, 0, 1, 2, Qt::AlignRight);
    // The row after the last control takes the spare height, so the controls stay packed at the
    // top.
    grid->setRowStretch(row, 1);

    // The panel is a child of page but in no layout, so only move and resize place it.
    QWidget* panel = buildAdvancedPanel(page);
    // The panel slides over the page, outside its layout; the page is made wide and tall
    // enough for it to rest fully in sight.
    const QSize panelSize = panel->sizeHint();
    panel->resize(panelSize);
    // Starts at haladoStartLeft, level with the page's top margin, and stays hidden until
    // HaladoBBtnClick.
    panel->move(haladoStartLeft, outer->contentsMargins().top());
    const QMargins m = outer->contentsMargins();
    // Example: a panel 300 pixels wide with an 11-pixel right margin needs a page at least 376 +
    // 300 + 11 = 687 pixels wide; the height is the larger of the layout's minimum and the panel's
    // height plus top and bottom margins.
    page->setMinimumSize(
        haladoRestLeft + panelSize.width() + m.right(),
        qMax(outer->minimumSize().height(), m.top() + panelSize.height() + m.bottom()));
    return page;
}

QWidget* TOptForm::buildAdvancedPanel(QWidget* page)
{
    m_haladoGB = new QGroupBox(QStringLiteral("További (haladó) beállítások"), page);
    m_haladoGB->setObjectName(QStringLiteral("HaladoGB"));
    // A filled background keeps the left column's controls from showing through while the panel
    // slides over them.
    m_haladoGB->setAutoFillBackground(true);
    m_haladoGB->hide();
    auto* grid = new QGridLayout(m_haladoGB);

    m_topRelShiftY = addSlider(grid, 0, m_haladoGB, "TOPRelShiftY",
                               QStringLiteral("Felső sor (dátum és bank) további Fel-Le eltolása:"),
                               "TOPFelLePosL",
                               {QStringLiteral("-35"), QStringLiteral("0"), QStringLiteral("35")});
    // The top-row slider took rows 0 to 2 of the panel grid.
    int row = 3;
    m_finomShiftCB =
        new QCheckBox(QStringLiteral("Finomított eltolás (ha a nyomtató támogatja)"), m_haladoGB);
    m_finomShiftCB->setObjectName(QStringLiteral("FinomShiftCB"));
    grid->addWidget(m_finomShiftCB, row++, 0, 1, 2);
    m_prUpperCaseCB = new QCheckBox(
        QStringLiteral("Összes nyomtatott szöveg nagybetűssé alakítása (ajánlott)"), m_haladoGB);
    m_prUpperCaseCB->setObjectName(QStringLiteral("PrUpperCaseCB"));
    // Keeps the sample text's case in step with the box.
    connect(m_prUpperCaseCB, &QCheckBox::toggled, this, &TOptForm::PrUpperCaseCBClick);
    grid->addWidget(m_prUpperCaseCB, row++, 0, 1, 2);

    auto* fontBox = new QGroupBox(QStringLiteral("Nyomtatási betűtípus"), m_haladoGB);
    auto* fontGrid = new QGridLayout(fontBox);
    m_mintaSzovL = new QLabel(QStringLiteral("MINTA SZÖVEG"), fontBox);
    m_mintaSzovL->setObjectName(QStringLiteral("MINTASZOVL"));
    m_mintaSzovL->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The sample shows the largest size offered without the panel growing.
    m_mintaSzovL->setFixedHeight(52);
    m_mintaSzovL->setMinimumWidth(180);
    auto* change = new QPushButton(QStringLiteral("Módosítás"), fontBox);
    change->setObjectName(QStringLiteral("Button10"));
    change->setAutoDefault(false);
    connect(change, &QPushButton::clicked, this, &TOptForm::Button10Click);
    auto* hint = new QLabel(QStringLiteral("Ajánlott típus: ARIAL , 11"), fontBox);
    QPalette grey = hint->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    hint->setPalette(grey);
    fontGrid->addWidget(m_mintaSzovL, 0, 0);
    fontGrid->addWidget(change, 0, 1, Qt::AlignTop);
    fontGrid->addWidget(hint, 1, 0, 1, 2);
    grid->addWidget(fontBox, row++, 0, 1, 2);

    m_haladoTimer = new QTimer(this);
    m_haladoTimer->setObjectName(QStringLiteral("HaladoTimer"));
    // Each timeout moves the panel 10 pixels, so one slide from 600 takes 23 ticks (see
    // HaladoTimerTimer).
    m_haladoTimer->setInterval(1);
    connect(m_haladoTimer, &QTimer::timeout, this, &TOptForm::HaladoTimerTimer);
    return m_haladoGB;
}

void TOptForm::open(int page)
{
    m_pages->setCurrentIndex(page);
    FormActivate();
}

void TOptForm::FormActivate()
{
    // Each opening starts with the panel stopped, hidden and back at its start, even if the dialog
    // was closed mid-slide.
    m_haladoTimer->stop();
    m_haladoGB->hide();
    m_haladoGB->move(haladoStartLeft, m_haladoGB->y());
    m_topWarningL->hide();

    // A printer installed or removed since the last showing is seen.
    m_printer.ReadPrinters();
    m_nyomtatokCB->clear();
    // With no printers, the placeholder is the only item.
    if (m_printer.Printers.isEmpty()) {
        // Shown chosen, so that the field says why nothing can be printed.
        m_nyomtatokCB->addItem(noPrinterText());
        m_nyomtatokCB->setCurrentIndex(0);
    } else {
        m_nyomtatokCB->addItems(m_printer.Printers);
        // The stored printer's position in the freshly read list decides the selection.
        m_nyomtatokCB->setCurrentIndex(m_printer.IndexOfPrinter(m_settings.DefaultPrinter));
    }

    // Also sets m_fontName and m_fontSize, which Ok and the test page use.
    setSampleFont(m_settings.FontName, m_settings.FontSize);

    m_relShiftY->setValue(m_settings.RelShiftY);
    m_relShiftX->setValue(m_settings.RelShiftX);
    m_topRelShiftY->setValue(m_settings.TOPRel2ShiftY);
    // A non-zero stored top-row shift shows the red warning on the printing page.
    m_topWarningL->setVisible(m_topRelShiftY->value() != 0);

    m_finomShiftCB->setChecked(m_settings.NewShift);
    m_bufferResetCB->setChecked(m_settings.BufferRESET);
    m_nyomtKepCB->setChecked(m_settings.NyomtatasElotiNezet);

    forEachBox([this](const BoolSetting& b) {
        // Each name in both tables must exist as a check box; each box is ticked from its Settings
        // member.
        findChild<QCheckBox*>(QLatin1String(b.name))->setChecked(m_settings.*b.member);
    });
    m_nyomtatvanyTipusCB->setCurrentIndex(m_settings.NyomtTipus);
    m_prUpperCaseCB->setChecked(m_settings.PrUpperCase);
    // Called directly because toggled fires only on a change, so the sample text matches even when
    // the box kept its state.
    PrUpperCaseCBClick();

    // The party pages load from the data module's party table, so they show what is held there at
    // each opening.
    m_partyPages->load(m_dm.Felek_MTable);
    m_codePages->load();

    // Shows the counter as held in the settings now.
    m_bizSzamlaloL->setText(QString::number(m_settings.UtolsoBizSzam));
}

QString TOptForm::selectedPrinter() const
{
    const QString name = m_nyomtatokCB->currentText();
    // A placeholder selection, or no selection at all (index -1), gives an empty name, so the
    // placeholder is never stored as a printer.
    return m_nyomtatokCB->currentIndex() < 0 || name == noPrinterText() ? QString() : name;
}

void TOptForm::Button1Click()
{
    // The question appears only when the placeholder is chosen; Yes returns to the printer field
    // and stores nothing, No goes on and stores an empty printer name.
    if (m_nyomtatokCB->currentIndex() >= 0 && m_nyomtatokCB->currentText() == noPrinterText() &&
        m_messages.show(QStringLiteral("Hiba"),
                        QStringLiteral("Nem adott meg nyomtatót, vagy a megadott nyomtató nem "
                                       "használható\rJelöljön ki egy nyomtatót, mert a program "
                                       "így képes nyomtatni.\r\rKíván most egy jó nyomtatót "
                                       "kijelölni? "),
                        Messages::Icon::Error, Messages::Buttons(Messages::Yes) | Messages::No,
                        Messages::Yes) == Messages::Yes) {
        m_pages->setCurrentIndex(PrintingPage);
        m_nyomtatokCB->setFocus();
        return;
    }

    // From here every control is copied into the in-memory settings; per the class comment, the
    // opener writes them out after Accepted.
    m_settings.DefaultPrinter = selectedPrinter();
    m_settings.RelShiftY = m_relShiftY->value();
    m_settings.RelShiftX = m_relShiftX->value();
    m_settings.TOPRel2ShiftY = m_topRelShiftY->value();
    m_settings.FontName = m_fontName;
    m_settings.FontSize = m_fontSize;
    m_settings.NewShift = m_finomShiftCB->isChecked();
    m_settings.BufferRESET = m_bufferResetCB->isChecked();
    m_settings.NyomtatasElotiNezet = m_nyomtKepCB->isChecked();

    forEachBox([this](const BoolSetting& b) {
        m_settings.*b.member = findChild<QCheckBox*>(QLatin1String(b.name))->isChecked();
    });
    // An empty combo reports -1, which is clamped to type 0 before the narrowing cast.
    m_settings.NyomtTipus = quint8(qMax(0, m_nyomtatvanyTipusCB->currentIndex()));
    m_settings.PrUpperCase = m_prUpperCaseCB->isChecked();

    // The lists rebuild the party table and it is saved at once; when either fails, the table
    // keeps what its file holds, and the user is told that the lists were not stored.
    if (!m_dm.ChangePartyTable(
            [this](MemTable& parties) { return m_partyPages->applyTo(parties, nullptr); }))
        m_messages.error(QStringLiteral("HIBA"),
                         QStringLiteral("A fizető felek, kedvezményezettek és közlemények "
                                        "listája nem tárolható, a korábbi tartalmuk maradt "
                                        "meg:\r") +
                             m_dm.errorString());
    // The settings are applied already; a list file that cannot be written is told, and the
    // codes stay in the file as they were.
    QString error;
    // The code lists are saved even when the party table failed; each failure is reported on its
    // own.
    if (!m_codePages->save(&error))
        m_messages.error(QStringLiteral("HIBA"),
                         QStringLiteral("Az ország- és jogcímkódok listája nem menthető:\r") +
                             error);

    // Reached on every path past the printer question, whatever the list saves returned.
    accept();
}

QString TOptForm::helpTopic(int page)
{
    static const char* const topics[] = {
        "beallitasok_alap.html",       "beallitasok_nyomtatasi.html",  "beallitasok_atutalok.html",
        "beallitasok_jogosultak.html", "beallitasok_kozlemenyek.html", "beallitasok_pfkodok.html",
    };
    // Indexes follow the Page enum, 0 for the basic page up to 5 for the code page; -1 (no tab) or
    // 6 gives "beallitasok.html".
    if (page < 0 || page >= int(std::size(topics)))
        return QStringLiteral("beallitasok.html");
    return QLatin1String(topics[page]);
}

void TOptForm::Button3Click()
{
    // The help topic follows the tab shown now.
    m_desktop.showHelpTopic(helpTopic(m_pages->currentIndex()));
}

void TOptForm::Button11Click()
{
    // Asks first; No leaves the counter untouched.
    if (!m_messages.askYesNo(QStringLiteral("Zorbatin - Nullázás"),
                             QStringLiteral("Valóban nullázza most a Bizonylatszám számlálót?")))
        return;
    QString error;
    // Written to the settings file at once rather than at Ok, so Mégsem does not undo it.
    if (!ResetDocumentCounter(m_settings, m_paths.SettingsFile, &error))
        m_messages.error(QStringLiteral("HIBA"), error);
    // Refreshed from the in-memory counter whether or not the write succeeded.
    m_bizSzamlaloL->setText(QString::number(m_settings.UtolsoBizSzam));
}

TestPageOptions TOptForm::testPageOptions() const
{
    // Built from the controls as they are now, not from the stored settings, so a calibration can
    // be tried before Ok.
    TestPageOptions o;
    o.PrinterName = selectedPrinter();
    o.FormType = m_nyomtatvanyTipusCB->currentIndex();
    o.RelShiftX = m_relShiftX->value();
    o.RelShiftY = m_relShiftY->value();
    o.TOPRelShiftY = m_topRelShiftY->value();
    o.FineShift = m_finomShiftCB->isChecked();
    o.UpperCase = m_prUpperCaseCB->isChecked();
    o.MonthInLetters = m_datumBetuvelCB->isChecked();
    o.FontName = m_fontName;
    o.FontSize = m_fontSize;
    o.Grid = m_gridCB->isChecked();
    return o;
}

void TOptForm::Button9Click()
{
    // Without a real printer no test page is attempted; the message only informs.
    if (m_nyomtatokCB->currentIndex() >= 0 && m_nyomtatokCB->currentText() == noPrinterText()) {
        m_messages.error(QStringLiteral("Hiba"),
                         QStringLiteral("Nem adott meg nyomtatót, vagy a megadott nyomtató nem "
                                        "használható\rFeltétlenül jelöljön ki egy nyomtatót! \r"
                                        "Míg nem ad meg jó nyomtatót, addíg a program nem tud "
                                        "nyomtatni."));
        return;
    }
    if (!m_messages.askYesNo(QStringLiteral("Teszt/Kalibrációs lap nyomtatása"),
                             QStringLiteral("Ön most Teszt/Kalibrációs lapot fog nyomtatni, hogy "
                                            "ellenőrizze a nyomtató pozíciójának beállítását.\r"
                                            "Kezdhetem a tesztlap nyomtatását?")))
        return;
    // The box as it is ticked now decides, as every choice of the page does for the test page.
    if (m_preview && m_nyomtKepCB->isChecked() &&
        !m_preview->confirm(PreviewOfTestPage(m_printer, testPageOptions(), m_settings)))
        return;
    QString error;
    // The options are built again here from the same controls, so they match what the preview
    // showed.
    if (!PrintTestPage(m_printer, testPageOptions(), m_settings, &error))
        m_messages.error(QStringLiteral("Nyomtatási HIBA"), error);
}

void TOptForm::setSampleFont(const QString& name, int size)
{
    // These two fields, not the label's font, are what Ok stores and the test page uses.
    m_fontName = name;
    m_fontSize = size;
    m_mintaSzovL->setFont(QFont(name, size));
}

void TOptForm::Button10Click()
{
    QFont chosen;
    // A cancelled chooser changes nothing.
    if (!m_fonts.choose(QFont(m_fontName, m_fontSize), &chosen, this))
        return;
    // Example: choosing 18 points shows the warning, yet the size is still taken below.
    if (chosen.pointSize() > kLargestAdvisedFontSize)
        m_messages.show(kZorbatin,
                        QStringLiteral("Figyelem!\rNem ajánlott a betűméretet 16-nál nagyobbra "
                                       "állítani, mert ekkor elképzelhető, hogy nem lesz "
                                       "használható az elkészült nyomtatvány! "),
                        Messages::Icon::Warning);
    // Style is dropped: only family and point size are passed to setSampleFont.
    if (carriesStyle(chosen))
        m_messages.show(kZorbatin,
                        QStringLiteral("A betűtípus formátumának átállítását nem veszi "
                                       "figyelembe a program, így csak NORMÁL betűstílus lesz "
                                       "használva."),
                        Messages::Icon::Warning);
    setSampleFont(chosen.family(), chosen.pointSize());
}

void TOptForm::PrUpperCaseCBClick()
{
    m_mintaSzovL->setText(m_prUpperCaseCB->isChecked() ? QStringLiteral("MINTA SZÖVEG")
                                                       : QStringLiteral("Minta szöveg"));
}

void TOptForm::HaladoBBtnClick()
{
    // Every click restarts the slide from haladoStartLeft, even when the panel already rests.
    m_haladoGB->move(haladoStartLeft, m_haladoGB->y());
    m_haladoGB->show();
    // Raised above the left column's widgets that it slides over.
    m_haladoGB->raise();
    m_haladoTimer->start();
}

void TOptForm::HaladoTimerTimer()
{
    // Trace from 600: each tick subtracts 10, giving 590, 580 … 390, 380; at 380 the test holds,
    // the panel snaps to 376 and the timer stops, after 23 ticks in all.
    if (m_haladoGB->x() < 387) {
        m_haladoGB->move(haladoRestLeft, m_haladoGB->y());
        m_haladoTimer->stop();
    } else {
        m_haladoGB->move(m_haladoGB->x() - 10, m_haladoGB->y());
    }
    // The panel and its two check boxes are repainted on every step of the slide.
    m_haladoGB->update();
    m_prUpperCaseCB->update();
    m_finomShiftCB->update();
}

void TOptForm::FormClose()
{
    m_haladoTimer->stop();
}

void TOptForm::done(int result)
{
    // Ok, Mégsem, Escape and closing the window all pass through done, so the timer is stopped
    // before the dialog hides.
    FormClose();
    QDialog::done(result);
}
