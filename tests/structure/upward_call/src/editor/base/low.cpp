// Declared by hand: no include gives it away, only the object's symbols.
int high_value();
int low_value() { return high_value() - 1; }
