// ESLint: rules that catch faults (type-checked TypeScript rules, React's hook rules, import
// cycles), not matters of taste; Prettier owns the layout.
import Module from 'node:module';

// typescript-eslint needs TypeScript's JavaScript API, which TypeScript 7 (the project's
// compiler) does not have: its `require('typescript')` gets 6.0.3, installed as typescript-api.
const resolveFilename = Module._resolveFilename;
Module._resolveFilename = function (request, parent, ...rest) {
  const fromPackage = parent?.filename?.includes('/node_modules/') ?? false;
  const typescript = request === 'typescript' || request.startsWith('typescript/');
  return resolveFilename.call(
    this,
    typescript && fromPackage ? request.replace(/^typescript/, 'typescript-api') : request,
    parent,
    ...rest,
  );
};
// Loaded after the redirection above is in place.
const { default: tseslint } = await import('typescript-eslint');
const { default: reactHooks } = await import('eslint-plugin-react-hooks');
const { importX, createNodeResolver } = await import('eslint-plugin-import-x');

export default tseslint.config(
  {
    ignores: ['dist/', 'build/', 'node_modules/', 'test-results/', 'host/', '**/*.mjs', '**/*.js'],
  },
  {
    files: ['**/*.ts', '**/*.tsx'],
    extends: [tseslint.configs.recommendedTypeChecked],
    languageOptions: {
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
    plugins: { 'import-x': importX },
    settings: {
      'import-x/resolver-next': [createNodeResolver({ extensions: ['.ts', '.tsx', '.js'] })],
      // The cycle rule reads the imported files with the TypeScript parser.
      'import-x/extensions': ['.ts', '.tsx'],
      'import-x/parsers': { '@typescript-eslint/parser': ['.ts', '.tsx'] },
    },
    rules: {
      'import-x/no-cycle': ['error', { ignoreExternal: true }],
      // An async function without await is harmless here (callers await a promise either way).
      '@typescript-eslint/require-await': 'off',
      // The code passes closures' methods around, never class methods that read `this`.
      '@typescript-eslint/unbound-method': 'off',
      // The rules see the code through TypeScript 6's API while the build checks it with 7:
      // assertions that 7 needs look needless to 6, and removing them breaks the type check.
      '@typescript-eslint/no-unnecessary-type-assertion': 'off',
      // Passing on a caught error as it came is the point of those rejections.
      '@typescript-eslint/prefer-promise-reject-errors': ['error', { allowThrowingUnknown: true }],
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  {
    files: ['ui/**/*.ts', 'ui/**/*.tsx'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
    },
  },
  {
    // Tests read JSON and page state as they come; their expectations do the checking.
    files: ['**/*.test.ts', '**/*.test.tsx', 'e2e/**', 'bench/**', 'testing/**'],
    rules: {
      '@typescript-eslint/no-unsafe-assignment': 'off',
      '@typescript-eslint/no-unsafe-member-access': 'off',
      '@typescript-eslint/no-unsafe-return': 'off',
      '@typescript-eslint/no-unsafe-argument': 'off',
      '@typescript-eslint/no-unsafe-call': 'off',
    },
  },
);
