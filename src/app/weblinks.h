#pragma once

#include <QString>

// The web pages the program opens, in one place. Menu items and tips refer to them by tag.
namespace WebLinks {
inline const QString MakerHome = QStringLiteral("https://merovan.example/");
inline const QString ProgramHome = QStringLiteral("https://zorbatin.example/");
inline const QString FormOrdering = QStringLiteral("https://merovan.example/nyomtatvany-rendeles");
// The maker's address as the tips show it.
inline const QString MakerAddress = QStringLiteral("www.merovan.example");

// Tags of the menu items: 321 maker, 322 program, 323 form ordering; others open nothing.
inline QString forTag(int tag)
{
    switch (tag) {
    case 321:
        return MakerHome;
    case 322:
        return ProgramHome;
    case 323:
        return FormOrdering;
    default:
        return {};
    }
}
} // namespace WebLinks
