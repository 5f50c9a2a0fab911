#pragma once
// Streaming registration of the dataset, field, data-source and connection classes, so that form
// resources can hold them and their published properties can be reached by name.
void RegisterDataClasses();
