/*
 * Builds the tip-of-the-day dialog: an information icon and a bold heading beside a word-wrapped
 * tip label, with the start-up check box and the next and close buttons below. The tip texts come
 * from tips(), which splices the maker's address from WebLinks into three of them. showTip reads
 * that list once into a function-local static and wraps any index into its range, so nextTip can
 * simply add one. The opener can call showTip and setShowAtStartUp before running the dialog and
 * read showAtStartUp back once it has closed.
 */
#include "app/tipdialog.h"

#include "app/weblinks.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TTipDialog::TTipDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LMDTipDlg1"));
    setWindowTitle(QStringLiteral("Zorbatin - Nap tippje"));

    auto* icon = new QLabel(this);
    // The style's standard information icon at 32 by 32 pixels, aligned to the top so it stays
    // beside the heading when the tip wraps over several lines.
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    auto* header = new QLabel(QStringLiteral("Tudta, hogy..."), this);
    QFont headerFont = header->font();
    headerFont.setBold(true);
    // Bold and four points larger than the dialog's own font.
    headerFont.setPointSize(headerFont.pointSize() + 4);
    header->setFont(headerFont);

    m_tip = new QLabel(this);
    m_tip->setObjectName(QStringLiteral("TipText"));
    m_tip->setWordWrap(true);
    m_tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A short tip cannot shrink the label, and so the dialog, below this size.
    m_tip->setMinimumSize(380, 110);

    auto* text = new QVBoxLayout;
    text->addWidget(header);
    // Stretch 1 gives the spare height to the tip, while the heading keeps its natural height.
    text->addWidget(m_tip, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(icon);
    body->addLayout(text, 1);

    m_showAtStartUp = new QCheckBox(QStringLiteral("Tippek megjelenítése induláskor"), this);
    m_showAtStartUp->setObjectName(QStringLiteral("ShowAtStartUp"));
    auto* next = new QPushButton(QStringLiteral("&Következő tipp"), this);
    next->setObjectName(QStringLiteral("NextTip"));
    auto* close = new QPushButton(QStringLiteral("Bezár"), this);
    close->setObjectName(QStringLiteral("CloseTip"));
    // Enter closes the dialog instead of stepping to the next tip.
    close->setDefault(true);
    connect(next, &QPushButton::clicked, this, &TTipDialog::nextTip);
    // Closing only accepts the dialog; the tick is not stored anywhere here, so the opener must
    // read showAtStartUp() after the dialog ends.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_showAtStartUp);
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    // The label has a tip even when the opener shows the dialog without picking one.
    showTip(0);
}

QStringList TTipDialog::tips()
{
    const QString& web = WebLinks::MakerAddress;
    // Eleven tips, in the order showTip's index counts them; each call builds the list anew.
    return {
        QStringLiteral("Egyszerűen megtekintheti napi, havi, éves átutalásait a Tallózás "
                       "ablakban, \"Csak a következő adatok megjelenítése\" lehetőség "
                       "használatával."),
        QStringLiteral("Átutalásait egyszerűen feldolgozhatja táblázatkezelő alkalmazásban, az "
                       "Eszközök/Adatok exportálása menü \"Exportálás CSV állományba\" lehetőség "
                       "használatával. A létrehozott célállományt a táblázatkezelők már "
                       "közvetlenül olvassák."),
        QStringLiteral("Ha nem pontos a nyomtatás, be kell kalibrálnia a nyomtatót. Ezt az "
                       "Átutalás menü  Beállítások-ra kattintva teheti meg. A beállítások "
                       "panelen válassza a nyomtatási beállítások fület, majd ott a Fel-Le, "
                       "Jobbra-Balra csúszkákkal tudja pontosan pozícionálni a nyomtatást. "
                       "Ellenőrzéshez használja a Tesztlap nyomtatása gombot..."),
        QStringLiteral("Ügyfeleit és saját adatait is állítsa be a beállítások panelen (Átutalás "
                       "főmenüben lévő Beállítások menüpont), hogy megbízás kitöltésekor néhány "
                       "kattintással, egyszerűen tudjon megbízást készíteni. "),
        QStringLiteral("Banki nyomtatvány rendeléshez egyszerűen kattintson a Súgó menü / "
                       "\"Nyomtatvány rendelés\" pontjára.     (A lehetőség akkor működik ha a "
                       "számítógép rendelkezik internet kapcsolattal)"),
        QStringLiteral("Tallózáskor, a táblázatos nézetben egy sorra duplán kattintva megjelennek "
                       "az utalás részletes adatai. "),
        QStringLiteral("Ajánlott minden héten vagy hónapban biztonsági mentést készíteni "
                       "adatairól, majd ezt lemezre vagy CD-re is elmenteni."),
        QStringLiteral("A program támogatja a lézer és tintasugaras nyomtatókat is, ezen "
                       "nyomtatókban a PF.1/C nyomtatvány használható, mely megrendelhető a ") +
            web +
            QStringLiteral(" Internetcímen vagy kattintson a Súgó menü, \"Nyomtatvány "
                           "rendelés\" pontjára."),
        QStringLiteral("Amennyiben néhány funkciót máshogy szeretne használni, mint azt a "
                       "programban látja, a program testreszabásához több lehetőséget is talál "
                       "a beállítások ablakban."),
        QStringLiteral("A program legújabb változata mindig megtalálható a ") + web +
            QStringLiteral(" címen."),
        QStringLiteral("Kedvezményes áron rendelhet PF.1/C nyomtatványt az Merovan-től lézer és "
                       "tintasugaras nyomtatókhoz a  ") +
            web + QStringLiteral("  Internetcímen."),
    };
}

void TTipDialog::setShowAtStartUp(bool show)
{
    // The check box itself holds the setting; the dialog keeps no separate copy.
    m_showAtStartUp->setChecked(show);
}

bool TTipDialog::showAtStartUp() const
{
    return m_showAtStartUp->isChecked();
}

void TTipDialog::showTip(int index)
{
    // Built on the first call only and shared by every dialog afterwards.
    static const QStringList all = tips();
    // The double modulo also maps negative indexes: with 11 tips, 11 gives 0 and -1 gives ((-1 %
    // 11) + 11) % 11 = 10, where a plain % would give -1.
    m_current = ((index % all.size()) + all.size()) % all.size();
    m_tip->setText(all.at(m_current));
}
