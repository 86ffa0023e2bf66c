# The system's own component folders, one per subsystem: the app, the fuzz
# targets and anything else that builds the core take this one list.
set(FP_SUBSYSTEMS app catalogue board planning browsers navigation goals sound notices inventory settings schedule roster)
