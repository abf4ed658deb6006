# Printed reports: the options dialog, the report engine's pages on a recording paint device,
# the reports as a PDF read back with pdftotext, and the File > Print command.
lumicade_test(printing LIBS lumicade_printing)
