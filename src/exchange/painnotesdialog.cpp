/*
 * Builds the window that lists an export's notes: a heading label, a tree widget with one row per
 * PainNote from painNoteRow under painNoteHeadings, and an OK button that accepts. The window is
 * sized once, from the columns' combined width and the size of the screen it belongs to.
 */
#include "exchange/painnotesdialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

PainNotesDialog::PainNotesDialog(const QString& heading, const QList<PainNote>& notes,
                                 QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PainNotesDialog"));
    setWindowTitle(QStringLiteral("Kimaradt és módosított megbízások"));

    auto* label = new QLabel(heading, this);
    label->setObjectName(QStringLiteral("Heading"));
    // Plain text keeps a heading whose file name or reason contains markup characters from being
    // shown as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // A long file name must not widen the window beyond the screen.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("Notes"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QStringList headings = painNoteHeadings();
    m_list->setColumnCount(int(headings.size()));
    m_list->setHeaderLabels(headings);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(notes.size());
    // Column 4 is the amount in painNoteRow's order (number, payer, beneficiary, account, amount,
    // ...), and right alignment lines up its digits.
    constexpr int kAmount = 4;
    for (const PainNote& n : notes) {
        auto* row = new QTreeWidgetItem(painNoteRow(n));
        row->setTextAlignment(kAmount, Qt::AlignRight | Qt::AlignVCenter);
        rows.append(row);
    }
    // All items are added before the columns are sized, so resizeColumnToContents measures every
    // row.
    m_list->addTopLevelItems(rows);
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_list->resizeColumnToContents(c);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);

    // Wide enough for every column, the reason last among them, where the screen allows; however
    // many rows, the window stays within the screen and the list scrolls.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, an 800 by 600 area is assumed.
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const QMargins margins = layout->contentsMargins();
    // header()->length() is the total of the widths just sized, and the frame, the scroll bar and
    // the layout margins are added to it so no column is cut off. Example: on a 1920 by 1080
    // screen the width is capped at 1728 and the height is 520, since 520 is below 864.
    const int wanted = m_list->header()->length() + 2 * m_list->frameWidth() +
                       m_list->verticalScrollBar()->sizeHint().width() + margins.left() +
                       margins.right();
    resize(qMin(qMax(480, wanted), room.width() * 9 / 10), qMin(520, room.height() * 8 / 10));
}
