// Defined where the lower file must not reach.
int high_value() { return 2; }
