// zorbatin-cli check-account: the check digits, display form and IBAN of an account number.

#include "cli.h"
#include "orderjson.h"

#include "banking/account.h"

namespace {

const char kCheckAccountUsage[] = "check-account NUMBER";

// Needs exactly one word and prints one JSON line; it exits 0 even when the check digits are
// invalid.
int checkAccountCommand(const QStringList& args)
{
    if (args.size() != 1)
        return cliUsage(kCheckAccountUsage);
    // The display form, validity and IBAN are all computed from these digits, not from the raw
    // argument.
    const QString digits = accountDigits(args[0]);
    QByteArray out = "{\"digits\": ";
    appendJsonString(out, digits);
    out += ", \"display\": ";
    appendJsonString(out, accountDisplay(digits));
    out += ", \"valid\": ";
    out += accountCheckDigitsValid(digits) ? "true" : "false";
    out += ", \"iban\": ";
    appendJsonString(out, accountIban(digits));
    out += "}\n";
    cliPrint(out);
    return 0;
}

// A namespace-scope object, so the command is registered during static initialization, before
// cliDispatch runs.
CliRegistration reg({"check-account", kCheckAccountUsage, &checkAccountCommand});

} // namespace
