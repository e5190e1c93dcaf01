kestrel_fuzz(controls toolkit/controls/label.cpp toolkit/controls/entry.cpp quartz_core)
