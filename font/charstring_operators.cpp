// Names of charstring operators, including the ones the table lacks.
#include "font/charstring_operators.h"

std::string CharstringOperatorName(int code) {
    if (const CharstringOperator* o = FindCharstringOperator(code))
        return o->name;
    if (code >= CS_ESCAPED)
        return "escape" + std::to_string(code - CS_ESCAPED);
    return "op" + std::to_string(code);
}
