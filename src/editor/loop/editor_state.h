/*
 * The editor's start state: the one place that puts every global of the
 * editor, in every layer, back to its start-of-run value.
 */
#pragma once

// Every world table, editor variable and module state as the process starts
// them: start-up runs it first, and tests, fuzzers and the monkey run run it
// between cases so that nothing leaks from one to the next.  The loaded
// datafiles and the host are not touched.
void reset_editor_state();
