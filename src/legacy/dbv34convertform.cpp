/*
 * Asks at first start whether the previous version's data are to be taken over, and drives that
 * take-over with a progress window. V3TakeOverFlow::run first lets V3TakeOver recover a take-over
 * stopped half-way. Then, only when the take-over is due, it opens the old order table, shows
 * TDBV34ConvertForm and maps its buttons and check box to a V3TakeOver::Choice before running the
 * conversion. ProgressWindow adapts the batch print progress form to the start, setPosition, pause
 * and finish calls the take-over makes. The result of run tells the caller whether the program may
 * go on.
 */
#include "legacy/dbv34convertform.h"

#include "platform/dialogrunner.h"
#include "platform/messages.h"
#include "platform/programicon.h"
#include "platform/windowplacement.h"
#include "printing/batchprint.h"
#include "store/dm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>

namespace {

// Starts from the widget's own font, so its family and other traits are kept, then fixes the size
// at 10 points and sets the weight.
QFont pointFont(const QWidget& widget, bool bold)
{
    QFont font = widget.font();
    font.setPointSize(10);
    font.setBold(bold);
    return font;
}

// The batch progress window showing a conversion: "maximum / position" under the bar.
class ProgressWindow final : public V3Progress {
public:
    // Holds only a reference, so the form must outlive the adapter; run keeps this so by building
    // the adapter on its own stack.
    explicit ProgressWindow(TNyomtProgressForm& form) : m_form(form) {}

    // A negative maximum is clamped to 0, which gives an empty range. Events are processed after
    // showing so the window paints before the first row is converted.
    void start(const QString& caption, const QString& upperText, int maximum) override
    {
        m_form.setWindowTitle(caption);
        m_form.DefPrnL()->setText(upperText);
        m_form.PBar()->setRange(0, qMax(maximum, 0));
        m_form.PBar()->setValue(0);
        refresh();
        centreOnScreen(m_form);
        m_form.show();
        QCoreApplication::processEvents();
    }
    void setPosition(int position) override
    {
        // The bar stays full once it reaches its maximum.
        m_form.PBar()->setValue(qMin(position, m_form.PBar()->maximum()));
        refresh();
        // Processing events here lets the bar repaint between rows, since the converting loop does
        // not return to the event loop until it ends.
        QCoreApplication::processEvents();
    }
    void pause(int ms) override { waitProcessingEvents(ms); }
    void finish() override { m_form.hide(); }

private:
    // Shows the maximum first, then the current value. Example: a range of 0..12 at value 5 reads
    // "12 / 5".
    void refresh()
    {
        m_form.StL()->setText(
            QString::asprintf("%d / %d", m_form.PBar()->maximum(), m_form.PBar()->value()));
    }

    TNyomtProgressForm& m_form;
};

} // namespace

// Lays the question out in a grid. The title and text sit in column 0, and the icon spans the
// first two rows on the right. The check box and the button row run across both columns, and
// column 0 takes any extra width. Accept means convert and reject means empty tables.
TDBV34ConvertForm::TDBV34ConvertForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDBV34ConvertForm"));
    setWindowTitle(QStringLiteral("Régi adatok átkonvertálása új formátumra"));

    auto* label1 = new QLabel(QStringLiteral("FIGYELEM!"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(pointFont(*label1, true));

    auto* label2 = new QLabel(
        QStringLiteral("Ön valószínűleg most indította először a program ezen új változatát és "
                       "rendelkezik \nmár adatokkal az előző Zorbatin programból. Ezen adatokat, "
                       "beállításokat a \nprogram átkonvertálja ebbe az új (4.0) változatba, hogy "
                       "a továbbiakban \nis használni tudja azokat.\n\nSzeretné megtartani az "
                       "előző változatban felvitt átutalók-jogosultak és megbízás adatokat?"),
        this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setFont(pointFont(*label2, false));
    label2->setWordWrap(true);

    auto* image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(programIcon().pixmap(48, 48));

    m_partiesOnly = new QCheckBox(
        QStringLiteral(
            "Csak az Átutalók és a Jogosultak adatait szeretném, a megbízások legyen üres"),
        this);
    m_partiesOnly->setObjectName(QStringLiteral("CsakFelekKellCB"));

    auto* button1 = new QPushButton(QStringLiteral("Igen, régi törzsadatok konvertálása"), this);
    button1->setObjectName(QStringLiteral("Button1"));
    QFont bold = button1->font();
    bold.setBold(true);
    button1->setFont(bold);
    // The default button, so pressing Enter chooses the conversion.
    button1->setDefault(true);
    connect(button1, &QPushButton::clicked, this, &QDialog::accept);
    auto* button2 = new QPushButton(QStringLiteral("Nem, üres adatbázisokkal indulok."), this);
    button2->setObjectName(QStringLiteral("Button2"));
    connect(button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label1, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(image1, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(label2, 1, 0);
    layout->addWidget(m_partiesOnly, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button1);
    buttons->addWidget(button2);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    fixSizeAndCentre(*this, QSize(615, 244));
}

void TDBV34ConvertForm::reset()
{
    // run calls this before each showing, so a tick left from an earlier showing cannot turn a
    // later accept into a parties-only conversion.
    m_partiesOnly->setChecked(false);
}

// Both forms are created at once with the given parent. QPointer lets the destructor tell whether
// that parent has already deleted them.
V3TakeOverFlow::V3TakeOverFlow(const Paths& paths, TDM& dm, Messages& messages,
                               DialogRunner& dialogs, QWidget* parent)
    : m_paths(paths), m_dm(dm), m_messages(messages), m_dialogs(dialogs),
      m_prompt(new TDBV34ConvertForm(parent)), m_progress(new TNyomtProgressForm(parent))
{
}

V3TakeOverFlow::~V3TakeOverFlow()
{
    // Gone already when their parent went first.
    delete m_prompt.data();
    delete m_progress.data();
}

// Returns false only when a failed recovery or conversion leaves the writing mark in place. Every
// other outcome shows a message and returns true: a refused question, an unreadable old table, or
// a failed step that was undone.
bool V3TakeOverFlow::run()
{
    ProgressWindow progress(*m_progress);
    V3TakeOver takeOver(m_paths, m_dm, &progress);
    takeOver.setPauseMs(m_pauseMs);
    QString error;
    // A take-over stopped half-way that could not be undone: the tables may hold part of it,
    // and the next start empties them again, with anything entered meanwhile.
    auto stopsTheProgram = [&] {
        if (!takeOver.undoPending())
            return false;
        m_messages.error(caption(), error + QStringLiteral("\r\rA program most kilép, hogy az új "
                                                           "adatok ne keveredjenek a félbemaradt "
                                                           "átvétellel. Kérem, szüntesse meg a "
                                                           "hiba okát (például szabadítson fel "
                                                           "helyet a lemezen), majd indítsa újra "
                                                           "a programot."));
        return true;
    };
    // Recovery must come before isDue, because a half-finished take-over may have left rows that
    // make the tables look non-empty.
    if (!takeOver.recover(&error)) {
        if (stopsTheProgram())
            return false;
        m_messages.show(caption(), error, Messages::Icon::Warning);
        return true;
    }
    if (!takeOver.isDue())
        return true;
    // The guard closes the old order table on every return below, including the early return after
    // a failed open.
    const auto close = qScopeGuard([this] { m_dm.CloseV3OrderTable(); });
    if (!m_dm.OpenV3OrderTable()) {
        m_messages.show(caption(), V3TakeOver::unreadableText(), Messages::Icon::Warning);
        return true;
    }
    m_prompt->reset();
    const bool convert = m_dialogs.exec(*m_prompt) == QDialog::Accepted;
    // The copies of the old files take a moment: the closed question leaves the screen first.
    QCoreApplication::processEvents();
    // A rejected or closed dialog gives Choice::Nothing. That choice still backs up and deletes
    // the old order file, but converts nothing.
    const V3TakeOver::Choice choice = !convert ? V3TakeOver::Choice::Nothing
                                      : m_prompt->CsakFelekKellCB()->isChecked()
                                          ? V3TakeOver::Choice::PartiesOnly
                                          : V3TakeOver::Choice::Everything;
    if (!takeOver.run(choice, &error)) {
        if (stopsTheProgram())
            return false;
        m_messages.error(caption(), error);
        return true;
    }
    m_messages.show(caption(), doneText(), Messages::Icon::Information);
    return true;
}
