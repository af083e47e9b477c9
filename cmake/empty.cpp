// Keeps the system library buildable while its folders are empty.
