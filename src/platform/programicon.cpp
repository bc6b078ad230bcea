/*
 * Supplies the program's icon from the Qt resource file.
 */
#include "platform/programicon.h"

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/icons/zorbatin.png"));
}
