// Class names of the shared style roles; their looks live in the one style sheet.
export const styleRoles = {
  secondaryButton: 'button-secondary',
  primaryButton: 'button-primary',
  textField: 'text-field',
} as const;
