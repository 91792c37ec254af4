// The vendor's https origins and the other addresses fixed at build time.
// The same JSON file feeds the host build (content policy, URL allow-list).
import settings from '../../config/build-settings.json';

export interface BuildSettings {
  readonly assistantServiceOrigin: string;
  readonly webEditionOrigin: string;
  readonly mathsLabOrigin: string;
  readonly issueTrackerNewIssueUrl: string;
  readonly openMeteoForecastOrigin: string;
  readonly openMeteoGeocodingOrigin: string;
}

export const buildSettings: BuildSettings = Object.freeze({ ...settings });
