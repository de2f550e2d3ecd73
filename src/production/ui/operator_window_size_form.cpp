#include "production/ui/operator_window_size_form.h"

bool ShowOperatorSizeForm(QWidget*, TWindowFractions&, int, int) { return false; }
