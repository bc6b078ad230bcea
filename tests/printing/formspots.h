#pragma once

// Where each field of the PF.NY2 forms stands, written out per form type with every offset 0,
// in millimetres from the top-left of the printable area: the reference the layout is checked
// against. For boxed fields (cells) x is the position handed to TextInCells; the first
// character stands one 5 mm box further right.

#include "platform/recordingprintsystem.h"
#include "printing/layout.h"

#include <QList>
#include <QString>

#include <optional>

struct FormSpot {
    FormField field;
    int x;
    int y;
    bool cells;
    bool eightPoint;
    bool topRow; // moves with the extra top-row shift
};

inline QList<FormSpot> formSpots(int formType)
{
    using F = FormField;
    const bool C = true;  // cells
    const bool L = false; // line
    const bool E = true;  // 8 points
    const bool P = false; // print size
    switch (formType) {
    case 0: // 2010 layout, matrix
        return {
            {F::TopDate, 65, 0, L, E, true},
            {F::Bank, 95, 0, L, E, true},
            {F::PersonalNumber, 10, 4, L, E, true},
            {F::PayerName, 4, 14, C, P, false},
            {F::PayerAccount, 4, 22, C, P, false},
            {F::BeneficiaryName1, 4, 30, C, P, false},
            {F::BeneficiaryName2, 4, 39, C, P, false},
            {F::Amount, 65, 39, C, P, false},
            {F::BeneficiaryAccount, 4, 47, C, P, false},
            {F::ValueDate, 4, 56, C, P, false},
            {F::DocumentNumber, 45, 56, C, P, false},
            {F::PaymentSystem, 100, 56, C, P, false},
            {F::ReferenceMark, 4, 64, C, P, false},
            {F::Remittance1, 14, 64, C, P, false},
            {F::Remittance2, 4, 72, C, P, false},
        };
    case 1: // old layout, matrix
        return {
            {F::TopDate, 65, 4, L, E, true},
            {F::Bank, 95, 4, L, E, true},
            {F::PersonalNumber, 10, 4, L, E, true},
            {F::PayerName, 4, 14, C, P, false},
            {F::PayerAccount, 4, 22, C, P, false},
            {F::BeneficiaryName1, 4, 30, C, P, false},
            {F::BeneficiaryName2, 4, 39, C, P, false},
            {F::ViberMark, 45, 39, C, P, false},
            {F::Amount, 65, 39, C, P, false},
            {F::BeneficiaryAccount, 4, 47, C, P, false},
            {F::ValueDate, 4, 56, C, P, false},
            {F::DocumentNumber, 45, 56, C, P, false},
            {F::PayerCountry, 80, 56, C, P, false},
            {F::LegalTitle, 100, 56, C, P, false},
            {F::BeneficiaryCountry, 120, 56, C, P, false},
            {F::ReferenceMark, 4, 64, C, P, false},
            {F::Remittance1, 14, 64, C, P, false},
            {F::Remittance2, 4, 72, C, P, false},
        };
    case 2: // 2010 layout, inkjet/laser: the form 50 mm right, the counterfoil at the left
        return {
            {F::TopDate, 115, 0, L, E, true},
            {F::Bank, 145, 0, L, E, true},
            {F::PersonalNumber, 60, 4, L, E, true},
            {F::PayerName, 54, 14, C, P, false},
            {F::PayerAccount, 54, 22, C, P, false},
            {F::BeneficiaryName1, 54, 30, C, P, false},
            {F::BeneficiaryName2, 54, 39, C, P, false},
            {F::Amount, 115, 39, C, P, false},
            {F::BeneficiaryAccount, 54, 47, C, P, false},
            {F::ValueDate, 54, 56, C, P, false},
            {F::DocumentNumber, 95, 56, C, P, false},
            {F::PaymentSystem, 150, 56, C, P, false},
            {F::ReferenceMark, 54, 64, C, P, false},
            {F::Remittance1, 64, 64, C, P, false},
            {F::Remittance2, 54, 72, C, P, false},
            {F::FoilPayerName, 2, 14, L, E, false},
            {F::FoilPayerAccount, 2, 20, L, E, false},
            {F::FoilBeneficiaryName1, 2, 30, L, E, false},
            {F::FoilBeneficiaryName2, 2, 34, L, E, false},
            {F::FoilBeneficiaryAccount, 2, 39, L, E, false},
            {F::FoilRemittance, 2, 64, L, E, false},
            {F::FoilAmount, 2, 47, L, P, false},
            {F::FoilDocumentNumber, 12, 56, C, P, false},
            {F::FoilDate, 2, 80, L, P, false},
        };
    case 3: // old layout, inkjet/laser
        return {
            {F::TopDate, 115, 4, L, E, true},
            {F::Bank, 145, 4, L, E, true},
            {F::PersonalNumber, 60, 4, L, E, true},
            {F::PayerName, 54, 14, C, P, false},
            {F::PayerAccount, 54, 22, C, P, false},
            {F::BeneficiaryName1, 54, 30, C, P, false},
            {F::BeneficiaryName2, 54, 39, C, P, false},
            {F::ViberMark, 95, 39, C, P, false},
            {F::Amount, 115, 39, C, P, false},
            {F::BeneficiaryAccount, 54, 47, C, P, false},
            {F::ValueDate, 54, 56, C, P, false},
            {F::DocumentNumber, 95, 56, C, P, false},
            {F::PayerCountry, 130, 56, C, P, false},
            {F::LegalTitle, 150, 56, C, P, false},
            {F::BeneficiaryCountry, 170, 56, C, P, false},
            {F::ReferenceMark, 54, 64, C, P, false},
            {F::Remittance1, 64, 64, C, P, false},
            {F::Remittance2, 54, 72, C, P, false},
            {F::FoilPayerName, 2, 14, L, E, false},
            {F::FoilPayerAccount, 2, 20, L, E, false},
            {F::FoilBeneficiaryName1, 2, 30, L, E, false},
            {F::FoilBeneficiaryName2, 2, 34, L, E, false},
            {F::FoilBeneficiaryAccount, 2, 39, L, E, false},
            {F::FoilRemittance, 2, 64, L, E, false},
            {F::FoilAmount, 2, 47, L, P, false},
            {F::FoilDocumentNumber, 12, 56, C, P, false},
            {F::FoilDate, 2, 80, L, P, false},
        };
    default: // any other type: a matrix form without top-row correction or type fields
        return {
            {F::TopDate, 65, 4, L, E, true},
            {F::Bank, 95, 4, L, E, true},
            {F::PersonalNumber, 10, 4, L, E, true},
            {F::PayerName, 4, 14, C, P, false},
            {F::PayerAccount, 4, 22, C, P, false},
            {F::BeneficiaryName1, 4, 30, C, P, false},
            {F::BeneficiaryName2, 4, 39, C, P, false},
            {F::Amount, 65, 39, C, P, false},
            {F::BeneficiaryAccount, 4, 47, C, P, false},
            {F::ValueDate, 4, 56, C, P, false},
            {F::DocumentNumber, 45, 56, C, P, false},
            {F::ReferenceMark, 4, 64, C, P, false},
            {F::Remittance1, 14, 64, C, P, false},
            {F::Remittance2, 4, 72, C, P, false},
        };
    }
}

// One text as a printer at 20 pixels per millimetre receives it.
struct ExpectedText {
    int x;
    int y;
    QString text;
    bool operator==(const ExpectedText&) const = default;
};

inline char* toString(const ExpectedText& t)
{
    return qstrdup(
        QStringLiteral("(%1, %2, \"%3\")").arg(t.x).arg(t.y).arg(t.text).toUtf8().constData());
}

struct Shifts {
    int x = 0;   // RelShiftX
    int y = 0;   // RelShiftY plus the sheet offset
    int top = 0; // TOPRel2ShiftY
};

// The texts drawn for the given values on a form type, in drawing order: a line as one text,
// cells one character per box starting one box right of x.
inline QList<ExpectedText> expectedTexts(int formType, const FormValues& values,
                                         const Shifts& shifts = {}, int pixelsPerMm = 20)
{
    QList<ExpectedText> texts;
    for (const FormSpot& spot : formSpots(formType)) {
        const std::optional<QString>& value = values[spot.field];
        if (!value)
            continue;
        const int x = spot.x + shifts.x;
        const int y = spot.y + shifts.y + (spot.topRow ? shifts.top : 0);
        if (!spot.cells) {
            texts.append({x * pixelsPerMm, y * pixelsPerMm, *value});
            continue;
        }
        for (qsizetype i = 0; i < value->size(); ++i)
            texts.append({(x + 5 * int(i + 1)) * pixelsPerMm, y * pixelsPerMm, value->mid(i, 1)});
    }
    return texts;
}

// The texts a recording printer received, in drawing order, to compare with expectedTexts.
inline QList<ExpectedText> drawnTexts(const RecordingPrintSystem& system)
{
    QList<ExpectedText> texts;
    for (const auto& call : system.callsOf(RecordingPrintSystem::Op::Text))
        texts.append({call.x, call.y, call.text});
    return texts;
}
